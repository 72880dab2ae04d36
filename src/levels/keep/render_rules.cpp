#include "levels/keep/render_rules.hpp"

namespace orr {

std::span<const MapRenderRules> keep_render_rules() {
    static const MapRenderRules RULES[] = {{.map = "keep", .sky_origin_entity = "black_sky", .mirror_owner = "mirror"}};
    return RULES;
}

}  // namespace orr
