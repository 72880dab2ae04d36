// The village's (gvillage) brush entities that its scripts move, and the
// rules it gives the renderer.
#pragma once

#include <span>

#include "bsp/entity_text.hpp"
#include "render/map_rules.hpp"

namespace orr {

// A script object with an inline model, except "hole_clip".
bool is_village_moving_object(const MapEntity& entity);

std::span<const MapRenderRules> village_render_rules();

}  // namespace orr
