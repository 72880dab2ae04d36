// The character's frame: once per drawn frame, after the world step, her
// model follows her body: the animator's pose and facing, acting, the power
// pose, foot placement and the anchors of her three tags.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "animation_events/animation_events.hpp"
#include "character/player_model.hpp"
#include "character/stats.hpp"
#include "collision/collision_world.hpp"
#include "traversal/player_body.hpp"
#include "weapons/weapon_state.hpp"

namespace orr {

inline constexpr float HAND_HEIGHT = 48.0f;

// A character event of the frame: a queued acting event (its name) or an
// animation event the animator's window fired (`text` is a sound's path).
struct CharacterEvent {
    std::string text;
    std::optional<AnimationEvent> event;
    bool operator==(const CharacterEvent&) const = default;
};

// The animation-event definitions name some clips differently.
std::string_view event_clip_name(std::string_view clip);

struct CharacterFrameInput {
    float dt = 0.0f;
    bool run = false;
    WeaponInput weapon;
};

std::vector<WeaponOutput> update_character_frame(PlayerModel& model, const CharacterFrameInput& input,
                                                 const Player& player, const CollisionWorld& world, Stats* stats);
std::vector<CharacterEvent> drain_character_events(PlayerModel& model);
void apply_player_frame_state(PlayerModel& model, const Stats& stats);
void reset_player_state(PlayerModel& model, const Player& player, float facing);
void start_character_death(PlayerModel& model);

Quat yaw_rotation(float facing);
// A bone of the view model's pose placed in the world; the hanging variant
// leaves out the animator's offset.
Transform tag_world_transform(const PlayerModel& model, std::uint32_t bone, Vec3 feet, bool with_offset);
std::optional<Vec3> bone_midpoint_world(const PlayerModel& model, const std::vector<Transform>& pose, Vec3 position,
                                        const Quat& rotation, std::string_view first, std::string_view second);
Transform look_rotation(Vec3 eye, Vec3 direction);

}  // namespace orr
