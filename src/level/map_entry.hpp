// Entering a built world: its map name, the level controller of the module
// that serves the visit, the doors modules take over, and the world events.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "interaction/world.hpp"
#include "level/level_registry.hpp"

namespace orr {

// Errors end the entry and leave the world as far as it got.
Result<void> enter_map(interaction::World& world, AssetPack& pack, const BspMap& map_data, std::string_view map,
                       std::optional<std::string_view> entrance, std::span<const LevelModule> modules = LEVEL_MODULES,
                       const StartSpotLookup& start_spot_of = {});

}  // namespace orr
