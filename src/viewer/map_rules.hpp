// Every map's own render rules, gathered from the areas and levels that own
// them, for the render world the session builds.
#pragma once

#include <span>

#include "render/map_rules.hpp"

namespace orr {

std::span<const MapRenderRules> map_render_rules();

}  // namespace orr
