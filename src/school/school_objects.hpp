// The school's (skool1) brush entities that its scripts move, its stage
// platforms, and the rules it gives the renderer.
#pragma once

#include <span>

#include "bsp/entity_text.hpp"
#include "render/map_rules.hpp"

namespace orr {

enum class SchoolPlatformKind { None, Theatre, Skip };

bool is_school_moving_object(const MapEntity& entity);
// "theatre_plat1".."8" and "skip_plat1".."8" script objects.
SchoolPlatformKind school_platform_kind(const MapEntity& entity);
// "theatre_pic1".."4" script objects.
bool is_theatre_picture(const MapEntity& entity);

std::span<const MapRenderRules> school_render_rules();

}  // namespace orr
