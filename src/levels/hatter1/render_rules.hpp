// What the hatter1 map asks of the renderer: a portal without a camera is a mirror, and its mirror shows the cat.
#pragma once

#include <span>

#include "render/map_rules.hpp"

namespace orr {

std::span<const MapRenderRules> hatter1_render_rules();

}  // namespace orr
