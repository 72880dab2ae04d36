// What the session hands the sound manager each frame: the game update's
// one-shot sounds, the power-up cue and the player's own sounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/cues.hpp"
#include "character/stats.hpp"

namespace orr {

struct ViewerState;

// The one-shot sounds of a game update, all at volume 1.
struct GameUpdateSounds {
    audio::SoundRequests outcome;
    std::vector<std::pair<std::string, Vec3>> hits;
    std::size_t pickups = 0;
};

// The cue of a power that became active this frame; `running_power` is the
// power active at the frame start (0 rage, 1 tea, 2 invisibility).
std::optional<std::string_view> power_up_cue(const Stats& stats, std::optional<std::uint8_t> running_power);

void queue_game_update_sounds(audio::SoundManager& manager, const GameUpdateSounds& sounds);
// The end of the game update: the power-up cue, then the player's sounds.
void hand_over_player_sounds(ViewerState& s);

}  // namespace orr
