// The player's own sound makers: footsteps, jumps and landings, going in and
// out of water, pain, and the swimming loop.
#pragma once

#include <cstdint>

#include "assets/asset_pack.hpp"
#include "audio/sound_manager.hpp"

namespace orr::audio {

void update_footsteps(SoundManager& manager, float distance, bool on_ground, bool jumped, bool landed);
// Liquid levels: 0 dry, 1 feet, 2 waist, 3 head under.
void play_water_transition(SoundManager& manager, std::uint8_t previous, std::uint8_t current);
void update_player_sounds(SoundManager& manager, AssetPack& pack, float health, bool swimming, bool head_under,
                          bool drowning);

}  // namespace orr::audio
