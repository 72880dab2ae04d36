// Voices that play a whole file as it decodes: the dialogue line, and the
// voices films and menus own and control themselves.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_pack.hpp"
#include "audio/sound_manager.hpp"

namespace orr::audio {

inline constexpr std::string_view DIALOGUE_VOICE_LINE = "Dialogue voice: {}\n";
inline constexpr std::string_view DIALOGUE_VOICE_UNAVAILABLE = "Dialogue voice unavailable: {}\n";

// Stops the current line in every case, then plays `path` from `offset`
// seconds in on the dialogue voice. A failure is reported, not returned.
void play_voice_clip(SoundManager& manager, AssetPack& pack, std::string_view path, float offset);

// A film's soundtrack: a paused voice at the music volume that its caller owns
// (the per-frame update leaves it alone). Nothing without an output.
Result<std::optional<Voice>> start_movie_audio(SoundManager& manager, AssetPack& pack, std::string_view path);

// A menu's sound from bytes it holds: a playing voice at the effects volume
// that its caller owns. Nothing without an output.
Result<std::optional<Voice>> play_sound_bytes(SoundManager& manager, std::shared_ptr<const std::string> bytes);

}  // namespace orr::audio
