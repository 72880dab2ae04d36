// What the keep map asks of the renderer: its sky origin is the "black_sky"
// entity, and the portals of "mirror" are mirrors.
#pragma once

#include <span>

#include "render/map_rules.hpp"

namespace orr {

std::span<const MapRenderRules> keep_render_rules();

}  // namespace orr
