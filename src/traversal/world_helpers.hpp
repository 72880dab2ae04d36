// Shared helpers of the game world that the player body reads.
#pragma once

#include <optional>

#include "collision/movement_entities.hpp"
#include "collision/collision_world.hpp"

namespace orr {

// The nearest attached rope (longer than 32) whose hanging span the point can
// reach within the radius; none while every rope is detached.
std::optional<RopeEntity> find_world_body_near(const CollisionWorld& world, Vec3 point, float radius);

}  // namespace orr
