// The player body: a movement record stepped at a fixed tick of 1/120 s
// against the collision world.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "collision/box_trace.hpp"
#include "collision/collision_world.hpp"
#include "traversal/current/water_current.hpp"

namespace orr {

inline constexpr float TICK = 1.0f / 120.0f;
inline constexpr double TICK_SECONDS = 1.0 / 120.0;

// Height of the feet below the ledge top while hanging.
inline constexpr float HANG_DROP = 60.875f;
inline constexpr float PULL_UP_SECONDS = 2.35f;
inline constexpr float CLIMB_SECONDS = 0.65f;

struct Breath {
    bool shell = false;
    double submerged = 0.0;
    double next_hurt = 0.0;
    std::uint64_t hits = 0;
};

struct RopeGrip {
    std::uint64_t id = 0;
    float length = 0.0f;
    float rise = 0.0f;
};

struct Hang {
    Vec3 start = Vec3(0.0f);
    float top = 0.0f;
    Vec2 forward = Vec2(0.0f);
    float elapsed = 0.0f;
    bool pulling = false;
    float side = 0.0f;
    bool forward_held = false;
};

struct Climb {
    Vec3 start = Vec3(0.0f);
    Vec3 raised = Vec3(0.0f);
    Vec3 end = Vec3(0.0f);
    float elapsed = 0.0f;
};

struct Player {
    std::optional<Hang> ledge;
    float ledge_cooldown = 0.0f;
    Breath breath;
    std::optional<RopeGrip> rope;
    float rope_cooldown = 0.0f;
    float knockback_time = 0.0f;
    float updraft_time = 0.0f;
    std::uint8_t script_motion = 0;
    float script_facing = 0.0f;
    bool steam = false;
    Vec3 feet = Vec3(0.0f);
    Vec3 velocity = Vec3(0.0f);
    bool grounded = false;
    Vec3 ground_normal = Vec3(0.0f, 0.0f, 1.0f);
    std::uint64_t jumps = 0;
    std::uint64_t landings = 0;
    float landing_speed = 0.0f;
    Immersion immersion;
    bool swimming = false;
    float liquid_damage = 0.0f;
    std::uint64_t climbs = 0;
    float climb_height = 0.0f;
    Vec2 climb_direction = Vec2(0.0f);
    std::optional<Climb> climb;
    // Set by level code, never saved: doubles the speeds, jump 600.
    bool boosted = false;
};

struct MoveInput {
    Vec2 wish = Vec2(0.0f);
    Vec3 swim = Vec3(0.0f);
    float rise = 0.0f;
    bool rope_edge = false;
    bool jump = false;
    bool run = false;
};

// One tick. The water currents are the map's (built after its collision world).
void step_player_body(Player& body, const CollisionWorld& world, const MoveInput& input,
                      std::span<const WaterCurrent> currents = {});
// One tick of the mantle in progress; `climb` must be present.
void step_climb(Player& body, const CollisionWorld& world);

Vec3 clip_motion_against_planes(Vec3 v, std::span<const Vec3> normals);

struct PullUpPath {
    Vec3 rise = Vec3(0.0f);
    Vec3 stand = Vec3(0.0f);
};
std::optional<PullUpPath> plan_pull_up(const Hang& hang, const CollisionWorld& world);
// Where the feet are on a pull-up path after `elapsed` seconds.
Vec3 pull_up_point(const Hang& hang, const PullUpPath& path, float elapsed);

std::pair<Player, Player> new_player_body_pair(Vec3 spawn_a, Vec3 spawn_b);
Player fresh_player_body(Vec3 feet);

// s^2 (3 - 2s) with s clamped to [0, 1].
float smooth_fade(float x);

}  // namespace orr
