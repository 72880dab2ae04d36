#include "levels/hedge3/render_rules.hpp"

namespace orr {

std::span<const MapRenderRules> hedge3_render_rules() {
    static const MapRenderRules RULES[] = {{.map = "hedge3", .sky_origin_function = "main"}};
    return RULES;
}

}  // namespace orr
