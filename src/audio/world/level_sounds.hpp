// The level sound catalogue: at every map load the manager drops the previous
// map's sound, reads the new map's speakers and music, decodes the sounds the
// map is likely to need and opens a voice per speaker.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_pack.hpp"
#include "audio/sound_manager.hpp"
#include "bsp/entity_text.hpp"

namespace orr::audio {

inline constexpr std::uint64_t LEVEL_SOUND_SAMPLE_LIMIT = 32'000'000;
inline constexpr std::string_view PLAYER_MODEL_FILE = "models/zurod.tik";

extern const std::array<std::string_view, 22> PLAYER_EFFECT_PATHS;
// The player model's clips whose sounds are preloaded, by the game's names;
// the caller turns them into the model file's names.
extern const std::array<std::string_view, 32> PLAYER_SOUND_CLIPS;
extern const std::array<std::span<const std::string_view>, 5> LEVEL_PRELOAD_PATHS;

struct LevelSoundRequest {
    std::string_view map_name;
    const std::vector<MapEntity>& entities;
    // PLAYER_SOUND_CLIPS by their names in the player model file.
    std::span<const std::string> player_clips;
};

// A sound file of the pack decoded as a level sound.
Result<DecodedSound> read_level_sound(AssetPack& pack, std::string_view path);

// Never fails: problems are printed and summed up in the status.
void load_level_sounds(SoundManager& manager, AssetPack& pack, const LevelSoundRequest& request);

}  // namespace orr::audio
