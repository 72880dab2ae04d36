// The fortress maps' (fortress1, fortress2) brush entities that their scripts
// move, their sky and the rules they give the renderer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "bsp/entity_text.hpp"
#include "core/math.hpp"
#include "render/map_rules.hpp"

namespace orr {

// Fulcrums and script objects with an inline model.
bool is_fortress1_moving_object(const MapEntity& entity);
// Script objects with an inline model.
bool is_fortress2_moving_object(const MapEntity& entity);
// The large black world slabs placed around the first fortress that stand in for its sky.
bool is_fortress_sky_slab(std::uint64_t model, std::string_view shader, Vec3 mins, Vec3 maxs);

std::span<const MapRenderRules> fortress_render_rules();

}  // namespace orr
