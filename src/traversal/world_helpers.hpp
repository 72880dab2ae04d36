// Shared helpers of the game world that the player body reads.
#pragma once

#include <optional>

#include "collision/movement_entities.hpp"
#include "collision/collision_world.hpp"

namespace orr {

// The nearest attached rope (longer than 32) whose hanging span, from its
// bottom to 24 below its top, the point reaches in a clear line closer than
// the radius (every caller passes 76); on equal distances the earlier rope;
// none while every rope is detached.
std::optional<RopeEntity> find_world_body_near(const CollisionWorld& world, Vec3 point, float radius);

}  // namespace orr
