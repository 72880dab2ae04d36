#include "pool/pool_objects.hpp"

namespace orr {

bool is_pool_moving_object(const MapEntity& entity) {
    auto targetname = entity_value(entity, "targetname");
    if (entity_value(entity, "classname") != "script_object" || !names_inline_model(entity) || !targetname)
        return false;
    const std::string_view name = *targetname;
    return name.starts_with("rideleaf") || name.starts_with("leaftrain") || name.starts_with("woblily") ||
           name == "swingingbranchobj";
}

bool is_duchess_pool_object(const MapEntity& entity) { return entity_value(entity, "classname") == "script_object"; }

std::span<const MapRenderRules> pool_render_rules() {
    static const MapRenderRules RULES[] = {
        {.map = "potears1", .draws_separately = is_pool_moving_object},
        {.map = "potears3", .draws_separately = is_duchess_pool_object},
    };
    return RULES;
}

}  // namespace orr
