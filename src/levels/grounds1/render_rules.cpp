#include "levels/grounds1/render_rules.hpp"

namespace orr {

std::span<const MapRenderRules> grounds1_render_rules() {
    static const MapRenderRules RULES[] = {{.map = "grounds1", .sky_origin_function = "WorldInit"}};
    return RULES;
}

}  // namespace orr
