// The character's frame: once per drawn frame, after the world step, her
// model follows her body: the animator's pose and facing, acting, the power
// pose, foot placement and the anchors of her three tags.
#pragma once

#include <array>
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

// The pose a staged scene last drew her in: one transform per bone, where it
// stood and how large.
struct ScenePose {
    std::vector<Transform> bones;
    Transform placement;
    float scale = 1.0f;
};
// After a scene: her presentation starts over facing `facing`; a scene pose
// of her own skeleton, at her scale and within 16 units of her feet, becomes
// the animator's pose so that play goes on from it without a jump.
void resume_from_scene_pose(PlayerModel& model, const Player& player, float facing,
                            const std::optional<ScenePose>& scene_pose);
// Places the Rage transformation at a chosen time (or, with `extend_only`,
// past its end); every other form only takes the scripted facing and clears
// what a seek clears.
void set_power_duration(PlayerModel& model, float seconds, bool extend_only, const Player& player);

// A shown toy's place in the first-person view: the arc from `axis` to
// `direction` turns it; `offset` is in view space (x forward, y left, z up).
struct FirstPersonRow {
    std::array<float, 3> axis;
    std::array<float, 3> direction;
    float scale;
    std::array<float, 3> offset;
};
inline constexpr std::array<FirstPersonRow, 9> FIRST_PERSON_WEAPON_TABLE{{
    {{-1, 0, 0}, {0.45f, 0.15f, 0.88f}, 1.0f, {20, -12, -17}},
    {{0, 0, 1}, {0.3f, 0, 0.95f}, 1.0f, {20, -10, -13}},
    {{1, 0, 0}, {0.42f, 0.05f, 0.9f}, 0.8f, {23, -12, -20}},
    {{1, 0, 0}, {1, 0, 0}, 1.0f, {20, -10, -7}},
    {{1, 0, 0}, {0.55f, 0, 0.84f}, 0.65f, {22, -12, -19}},
    {{1, 0, 0}, {0.7f, 0, 0.7f}, 1.0f, {21, -11, -12}},
    {{1, 0, 0}, {1, 0, 0}, 1.5f, {17, -9, -9}},
    {{1, 0, 0}, {0.6f, 0, 0.8f}, 0.5f, {24, -12, -20}},
    {{1, 0, 0}, {1, 0, 0}, 0.65f, {25, -11, -13}},
}};
// Any other model index.
inline constexpr FirstPersonRow FIRST_PERSON_OTHER_ROW{{1, 0, 0}, {1, 0, 0}, 1.5f, {20, -10, -11}};

struct FirstPersonWeapon {
    std::array<Transform, 3> anchors{};
    float scale = 1.0f;
};
// Steps the bob by `dt` at `speed` and places the held toy and the two hold
// points in front of the view, swung by the action that plays.
FirstPersonWeapon first_person_weapon_pose(ViewModelBob& viewmodel, float dt, float speed,
                                           const WeaponViewModel& view_model, const Transform& view);

Quat yaw_rotation(float facing);
// A bone of the view model's pose placed in the world; the hanging variant
// leaves out the animator's offset.
Transform tag_world_transform(const PlayerModel& model, std::uint32_t bone, Vec3 feet, bool with_offset);
std::optional<Vec3> bone_midpoint_world(const PlayerModel& model, const std::vector<Transform>& pose, Vec3 position,
                                        const Quat& rotation, std::string_view first, std::string_view second);
Transform look_rotation(Vec3 eye, Vec3 direction);

}  // namespace orr
