#include "levels/hedge1/render_rules.hpp"

namespace orr {

std::span<const MapRenderRules> hedge1_render_rules() {
    static const MapRenderRules RULES[] = {{.map = "hedge1", .sky_origin_function = "main"}};
    return RULES;
}

}  // namespace orr
