#include "render/map_rules.hpp"

namespace orr {

const MapRenderRules* find_map_rules(std::span<const MapRenderRules> rules, std::string_view map) {
    for (const MapRenderRules& r : rules)
        if (r.map == map) return &r;
    return nullptr;
}

}  // namespace orr
