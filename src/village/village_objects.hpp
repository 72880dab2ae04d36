// The least of the village and pandemonium services the renderer calls.
#pragma once

#include "bsp/entity_text.hpp"

namespace orr {

// A rope or script object whose "model" names an inline model ("*...").
bool is_pandemonium_moving_object(const MapEntity& entity);

}  // namespace orr
