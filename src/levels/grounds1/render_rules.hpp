// What the grounds1 map asks of the renderer: its script names the sky origin in "WorldInit".
#pragma once

#include <span>

#include "render/map_rules.hpp"

namespace orr {

std::span<const MapRenderRules> grounds1_render_rules();

}  // namespace orr
