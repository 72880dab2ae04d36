// Where a body may stand: fresh bodies at spawn points, the two safety tests
// of a standing spot, and the step-over move of a general box.
#pragma once

#include <optional>

#include "traversal/player_body.hpp"

namespace orr {

// None when no height near the point has room for the actor box.
std::optional<Player> spawn_player_motion_at(const CollisionWorld& world, Vec3 point);
bool check_safe_standing_at(const CollisionWorld& world, Vec3 feet);
bool probe_standing_spot(const CollisionWorld& world, Vec3 feet);
// The bottom-centre position after an up, across and down move, or `bottom` unchanged.
Vec3 step_probe(const CollisionWorld& world, Vec3 bottom, Vec3 move, Vec3 half_extents, std::uint32_t allowed_contents);

}  // namespace orr
