// The second school map's (skool2) set pieces that its scripts move, and the
// rules it gives the renderer.
#pragma once

#include <span>

#include "bsp/entity_text.hpp"
#include "render/map_rules.hpp"

namespace orr {

// "bleach1".."bleach12" script objects (an optional "+" and leading zeros allowed).
bool is_bleach_object(const MapEntity& entity);
bool is_school2_set_piece(const MapEntity& entity);

std::span<const MapRenderRules> school2_render_rules();

}  // namespace orr
