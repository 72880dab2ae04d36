#include "village/village_objects.hpp"

namespace orr {

bool is_village_moving_object(const MapEntity& entity) {
    auto name = entity_value(entity, "targetname");
    return entity_value(entity, "classname") == "script_object" && names_inline_model(entity) && name &&
           *name != "hole_clip";
}

std::span<const MapRenderRules> village_render_rules() {
    static const MapRenderRules RULES[] = {{.map = "gvillage", .draws_separately = is_village_moving_object}};
    return RULES;
}

}  // namespace orr
