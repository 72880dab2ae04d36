// The least of the pool's services the renderer calls.
#pragma once

#include "bsp/entity_text.hpp"

namespace orr {

// The pool's riding leaves, leaf trains, wobbling lilies and swinging branch.
bool is_pool_moving_object(const MapEntity& entity);

}  // namespace orr
