#include "render/brush_models.hpp"

namespace orr {

bool level_modules_accept_entity(std::string_view map, const MapEntity& entity, const LevelFilters& levels) {
    for (const auto& module : levels.modules) {
        bool matches = module.matches && module.matches(map, std::nullopt);
        if (!matches && levels.campaign_start_spot && module.matches) {
            if (auto spot = levels.campaign_start_spot(map)) matches = module.matches(map, *spot);
        }
        if (matches && module.accepts && module.accepts(map, entity)) return true;
    }
    return false;
}

bool draws_separately(std::string_view map, const MapEntity& entity, const LevelFilters& levels) {
    const auto classname = entity_value(entity, "classname");
    if (classname && (*classname == "func_door" || *classname == "func_rope" || *classname == "func_rotatingdoor"))
        return true;
    if (levels.map_rules && levels.map_rules->draws_separately && levels.map_rules->draws_separately(entity))
        return true;
    return level_modules_accept_entity(map, entity, levels);
}

}  // namespace orr
