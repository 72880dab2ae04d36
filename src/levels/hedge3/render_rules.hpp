// What the hedge3 map asks of the renderer: its script names the sky origin in "main".
#pragma once

#include <span>

#include "render/map_rules.hpp"

namespace orr {

std::span<const MapRenderRules> hedge3_render_rules();

}  // namespace orr
