#include "levels/garden2/sky_rules.hpp"

namespace orr {

std::span<const SkySequenceRule> garden2_sky_rules() {
    static constexpr FogFadeRow FADES[] = {{"Garden2_Fog1", "Garden2_Fog1"},
                                           {"Garden2_Reset_Fog1", "Garden2_Reset_Fog1"}};
    static const SkySequenceRule RULES[] = {{"garden2", SkyFogFades{"Garden2_World_Init", FADES}}};
    return RULES;
}

}  // namespace orr
