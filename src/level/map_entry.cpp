#include "level/map_entry.hpp"

#include <fmt/format.h>

#include <vector>

#include "interaction/world_rules.hpp"

namespace orr {

Result<void> enter_map(interaction::World& world, AssetPack& pack, const BspMap& map_data, std::string_view map,
                       std::optional<std::string_view> entrance, std::span<const LevelModule> modules,
                       const StartSpotLookup& start_spot_of) {
    world.map = std::string(map);
    std::vector<const LevelModule*> registrations;
    for (const LevelModule& module : modules) {
        if (module.matches(map, entrance)) registrations.push_back(&module);
    }
    world.controllers.clear();
    if (registrations.size() > 1) return Error(fmt::format("More than one level registration serves {}", map));
    if (!registrations.empty()) {
        const LevelModule& module = *registrations.front();
        auto controller = TRY(module.create(pack, map_data.entities, map, entrance));
        if (controller->map_name() != module.map) {
            return Error(fmt::format("Controller {} was registered as {}", controller->map_name(), module.map));
        }
        world.controllers.push_back({&module, module.map, module.id_base, std::move(controller)});
    }
    for (interaction::WorldDoor& door : world.doors) {
        if (door.entity >= map_data.entities.size()) return Error(fmt::format("Unknown door entity {}", door.entity));
        for (const LevelModule& module : modules) {
            if (module_serves(module, map, start_spot_of) && module.claims_door(map, map_data.entities[door.entity])) {
                door.enabled = false;
                break;
            }
        }
    }
    return interaction::install_world_events(world, map_data);
}

}  // namespace orr
