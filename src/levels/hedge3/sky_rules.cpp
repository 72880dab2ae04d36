#include "levels/hedge3/sky_rules.hpp"

namespace orr {

std::span<const SkySequenceRule> hedge3_sky_rules() {
    static const SkySequenceRule RULES[] = {{"hedge3", SkyViewpointCycle{"main", "change_to_sky", 7}}};
    return RULES;
}

}  // namespace orr
