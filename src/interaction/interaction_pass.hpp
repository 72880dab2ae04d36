// The single player's interaction pass of each frame: level one-shot results,
// the use key offered to levels then doors, the doors' swing, and the
// collision world brought in step.
#pragma once

#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"
#include "interaction/outcome.hpp"
#include "interaction/world.hpp"

namespace orr::interaction {

// The only error is a door shape that cannot be rebuilt.
Result<InteractionOutcome> update_world_interactions(World& world, float dt, const BspMap& map,
                                                     CollisionWorld& collision, Player& player, Vec3 view, bool use);

}  // namespace orr::interaction
