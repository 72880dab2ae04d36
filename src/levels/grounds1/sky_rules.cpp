#include "levels/grounds1/sky_rules.hpp"

namespace orr {

std::span<const SkySequenceRule> grounds1_sky_rules() {
    static constexpr NamedViewpointRow VIEWPOINTS[] = {
        {"JabberSkyLava", "sky_lava"}, {"JabberSkyManga", "sky_manga"}, {"JabberSkySide", "sky_manga_side"}};
    // A save made without a sky takes the current one.
    static const SkySequenceRule RULES[] = {{"grounds1", SkyNamedViewpoints{VIEWPOINTS, "sky_lava", true}}};
    return RULES;
}

}  // namespace orr
