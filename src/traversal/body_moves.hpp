// The player's slide move, climbs onto low ledges and walls, ledge grabs and
// the hang on a ledge, at one tick of 1/120 s.
#pragma once

#include <optional>
#include <utility>

#include "traversal/player_body.hpp"

namespace orr {

struct SlideResult {
    Vec3 feet = Vec3(0.0f);
    Vec3 velocity = Vec3(0.0f);
};
SlideResult slide_move(const CollisionWorld& world, Vec3 feet, Vec3 velocity);

bool try_start_climb(Player& body, const CollisionWorld& world, Vec2 wish);

struct LedgeGrip {
    bool found = false;
    float top = 0.0f;
};
LedgeGrip ledge_grip_height(const CollisionWorld& world, Vec3 feet, Vec2 direction);

std::optional<Hang> try_grab_ledge(Vec3 previous_feet, const CollisionWorld& world, Vec3 velocity, Vec3 feet,
                                   Vec2 direction, const MoveInput& input);

enum class HangOutcome { Holding, PulledUp, Lost };
struct HangStep {
    Vec3 feet = Vec3(0.0f);
    HangOutcome outcome = HangOutcome::Holding;
};
HangStep step_ledge_hang(Hang& hang, const CollisionWorld& world, Vec3 feet, const MoveInput& input);

// One tick on a rope: feet, grip and velocity change in place.
void swing_on_rope(const CollisionWorld& world, Vec3 anchor, float rope_length, Vec3& feet, float& grip,
                   Vec3& velocity, const MoveInput& input, float dt);

// The map's push volumes other than steam; true when a launch volume fired.
bool apply_push_volumes(const CollisionWorld& world, Vec3 feet, Vec3& velocity);
bool is_steam_volume(const PushEntity& push);

}  // namespace orr
