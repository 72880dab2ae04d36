#include "pandemonium/render_rules.hpp"

namespace orr {

bool is_pandemonium_moving_object(const MapEntity& entity) {
    auto classname = entity_value(entity, "classname");
    return classname && (*classname == "func_rope" || *classname == "script_object") && names_inline_model(entity);
}

std::span<const MapRenderRules> pandemonium_render_rules() {
    static const MapRenderRules RULES[] = {{.map = "pandemonium", .draws_separately = is_pandemonium_moving_object}};
    return RULES;
}

}  // namespace orr
