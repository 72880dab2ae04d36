// What the pandemonium map asks of the renderer: its ropes and script objects
// with an inline model are drawn on their own.
#pragma once

#include <span>

#include "bsp/entity_text.hpp"
#include "render/map_rules.hpp"

namespace orr {

// A rope or script object whose "model" names an inline model ("*...").
bool is_pandemonium_moving_object(const MapEntity& entity);

std::span<const MapRenderRules> pandemonium_render_rules();

}  // namespace orr
