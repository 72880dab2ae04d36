// Keeping the collision world in step with the World, and whether a scene or
// level holds the player.
#pragma once

#include <vector>

#include "collision/collision_world.hpp"
#include "interaction/world.hpp"

namespace orr::interaction {

// Whether the entity takes part in world events; false when the runtime lacks it.
bool entity_enabled(const World& world, std::uint64_t id);

// The shapes of the doors that are enabled, themselves and as event entities, in door order.
std::vector<ModelShape> active_door_shapes(const World& world);

// What a controller's co-op steps move against: the active door shapes, then
// every other controller's own shapes.
std::vector<ModelShape> controller_context(const World& world, std::size_t controller);

void refresh_interaction_flags(World& world, CollisionWorld& collision);

bool world_is_busy(const World& world);

}  // namespace orr::interaction
