// The frame's dynamic lights cut down to the eight the world program takes,
// handed to the frame's lights.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "collision/collision_world.hpp"
#include "core/math.hpp"
#include "platform/gpu.hpp"
#include "environment/fog_uniforms.hpp"
#include "lighting/lighting.hpp"

namespace orr {

inline constexpr std::size_t LIGHT_CANDIDATES = 32;
inline constexpr float LIGHT_VISIBLE_FRACTION = 0.995f;

// Keeps, in order, the lights with finite position and colour and a radius
// above 0 and at most 8192.
void retain_valid_lights(std::vector<DynamicLight>& lights);

// The fraction of the straight way from the viewer to a point that is free.
using SightTrace = std::function<float(Vec3 from, Vec3 to)>;

// The selection without publishing it: valid lights by influence, the first
// 32 traced for line of sight, the first eight seen.
std::vector<DynamicLight> nearest_visible_lights(std::vector<DynamicLight> candidates, Vec3 viewer,
                                                 const SightTrace& trace);
// Hands the selection to the frame's lights.
void select_nearest_lights(std::vector<DynamicLight> candidates, Vec3 viewer, const CollisionWorld& world);

}  // namespace orr
