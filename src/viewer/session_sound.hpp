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
#include "audio/loops.hpp"
#include "character/frame_update.hpp"
#include "character/stats.hpp"
#include "interaction/world.hpp"
#include "traversal/player_body.hpp"

namespace orr {

struct ViewerState;

// The one-shot sounds of a game update, all at volume 1.
struct GameUpdateSounds {
    audio::SoundRequests outcome;
    std::vector<std::pair<std::string, Vec3>> hits;
    std::size_t pickups = 0;
};

// What her body did in one frame's walking step, as her sound makers hear it.
struct PlayerStepSounds {
    float moved = 0.0f;
    bool on_ground = false;
    bool jumped = false;
    bool landed = false;
    // Liquid levels before and after the step: 0 dry, 1 feet, 2 waist, 3 head under.
    std::uint8_t previous_level = 0;
    std::uint8_t level = 0;
    bool operator==(const PlayerStepSounds&) const = default;
};
PlayerStepSounds player_step_sounds(const Player& before, const Player& after);

// Her breath has run out: the head is under and the time under water has
// used up the air (20 s with the extra air, else 5 s).
bool out_of_breath(const Player& body);

// The cue of a power that became active this frame; `running_power` is the
// power active at the frame start (0 rage, 1 tea, 2 invisibility).
std::optional<std::string_view> power_up_cue(const Stats& stats, std::optional<std::uint8_t> running_power);

// The music track and sound timelines the world offers this frame: the
// first level controller that names a mood chooses the track.
audio::WorldSoundIntake world_sound_intake(const interaction::World& world, std::vector<audio::LoopRequest>& loops);

// Her character's sound events, each at its own volume, without Zurod's pain
// sounds (her voice slot plays those from the health drop).
void queue_character_events(audio::SoundManager& manager, const std::vector<CharacterEvent>& events);

void queue_game_update_sounds(audio::SoundManager& manager, const GameUpdateSounds& sounds);
// The end of the game update: the power-up cue, then the player's sounds.
void hand_over_player_sounds(ViewerState& s);

}  // namespace orr
