#include "viewer/map_rules.hpp"

#include <vector>

#include "fortress/fortress_objects.hpp"
#include "levels/grounds1/render_rules.hpp"
#include "levels/hatter1/render_rules.hpp"
#include "levels/hedge1/render_rules.hpp"
#include "levels/hedge3/render_rules.hpp"
#include "levels/keep/render_rules.hpp"
#include "pandemonium/render_rules.hpp"
#include "pool/pool_objects.hpp"
#include "school/school_objects.hpp"
#include "school2/school2_objects.hpp"
#include "village/village_objects.hpp"

namespace orr {

std::span<const MapRenderRules> map_render_rules() {
    static const std::vector<MapRenderRules> RULES = [] {
        std::vector<MapRenderRules> all;
        for (auto area : {village_render_rules(), pandemonium_render_rules(), fortress_render_rules(),
                          school_render_rules(), school2_render_rules(), pool_render_rules(), hatter1_render_rules(),
                          hedge1_render_rules(), hedge3_render_rules(), grounds1_render_rules(), keep_render_rules()})
            all.insert(all.end(), area.begin(), area.end());
        return all;
    }();
    return RULES;
}

}  // namespace orr
