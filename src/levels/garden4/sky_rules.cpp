#include "levels/garden4/sky_rules.hpp"

namespace orr {

std::span<const SkySequenceRule> garden4_sky_rules() {
    // The trigger keeps its name while the reviewed fade is the script's second one.
    static constexpr FogFadeRow FADES[] = {{"Garden4_Fade_Fog", "Garden4_Fade_Fog2"}};
    static const SkySequenceRule RULES[] = {{"garden4", SkyFogFades{"Garden4_World_Init", FADES}}};
    return RULES;
}

}  // namespace orr
