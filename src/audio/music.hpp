// Scene music: the map's tracks by name, with fades between them.
#pragma once

#include <string_view>

#include "assets/asset_pack.hpp"
#include "audio/sound_manager.hpp"

namespace orr::audio {

// An unknown name, or the track that already plays, changes nothing.
Result<void> play_scene_music(SoundManager& manager, AssetPack& pack, std::string_view name);
// The current track joins the fading ones (at most two; the oldest is cut).
void fade_out_music(SoundManager& manager);
// Drops the fading tracks that have faded out or run empty.
void prune_fading_music(std::vector<FadingMusic>& fading);

}  // namespace orr::audio
