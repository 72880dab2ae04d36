// The pool's (potears1) and the Duchess's pool map's (potears3) brush
// entities that their scripts move, and the rules they give the renderer.
#pragma once

#include <span>

#include "bsp/entity_text.hpp"
#include "render/map_rules.hpp"

namespace orr {

// The pool's riding leaves, leaf trains, wobbling lilies and swinging branch.
bool is_pool_moving_object(const MapEntity& entity);
// Every script object of the Duchess's pool map.
bool is_duchess_pool_object(const MapEntity& entity);

std::span<const MapRenderRules> pool_render_rules();

}  // namespace orr
