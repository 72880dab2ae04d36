// The per-frame machinery step (level controllers' own machinery and the
// trigger volumes it carries along) and the player walking into volumes.
#pragma once

#include <optional>

#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"
#include "interaction/outcome.hpp"
#include "interaction/world.hpp"

namespace orr::interaction {

Result<void> update_movers(World& world, float dt, const BspMap& map, const CollisionWorld& collision,
                           Player& player);

// Fires the volumes entered on the way from `feet_start` to `feet_end`.
InteractionOutcome update_trigger_volumes(World& world, float dt, Vec3 feet_start, Vec3 feet_end);

// Whether the touch pass may fire volume `index`.
bool trigger_armed(const World& world, std::size_t index);

// A shot at a switch volume (id 2,000,000 + index).
InteractionOutcome damage_trigger_volume(World& world, std::uint64_t id, float amount);

Result<void> place_controller_triggers(World& world, const BspMap& map);

struct SwitchTarget {
    std::uint64_t id = 0;
    Vec3 centre = Vec3(0.0f);
    Vec3 half_size = Vec3(0.0f);
};

// Volume `index` as a shootable switch now, if it is one.
std::optional<SwitchTarget> switch_target(const World& world, std::size_t index);
std::optional<SwitchTarget> find_switch(const World& world, std::string_view thread);

}  // namespace orr::interaction
