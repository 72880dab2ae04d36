#include "levels/hatter1/render_rules.hpp"

namespace orr {

std::span<const MapRenderRules> hatter1_render_rules() {
    static const MapRenderRules RULES[] = {{.map = "hatter1", .untargeted_portals_mirror = true, .mirror_cat = true}};
    return RULES;
}

}  // namespace orr
