// The least of the school's services the renderer calls: which brush
// entities of the school move on their own, and which lights are usable.
#pragma once

#include <vector>

#include "bsp/entity_text.hpp"
#include "render_fx/render_fx.hpp"

namespace orr {

bool is_school_moving_object(const MapEntity& entity);

// Keeps, in order, the lights with finite position and colour and a radius
// above 0 and at most 8192.
void retain_valid_lights(std::vector<DynamicLight>& lights);

}  // namespace orr
