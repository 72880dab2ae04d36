#include "levels/hedge1/sky_rules.hpp"

namespace orr {

std::span<const SkySequenceRule> hedge1_sky_rules() {
    static const SkySequenceRule RULES[] = {{"hedge1", SkyViewpointCycle{"main", "change_to_sky", 3}}};
    return RULES;
}

}  // namespace orr
