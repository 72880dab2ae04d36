// The frame's dynamic lights cut down to the eight the world program takes,
// and the light and fog uniforms written into a program.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "collision/collision_world.hpp"
#include "core/math.hpp"
#include "platform/gpu.hpp"
#include "render_fx/render_fx.hpp"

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
// Publishes the selection as the thread's lights.
void select_nearest_lights(std::vector<DynamicLight> candidates, Vec3 viewer, const CollisionWorld& world);

using UniformWrites = std::vector<std::pair<std::string, platform::UniformValue>>;

// FxLight0..7 and FxColor0..7 for the thread's published lights.
UniformWrites light_uniform_values(std::span<const DynamicLight> lights, bool lights_enabled,
                                   bool restricted_allowed);
// Whether any fog of the state shows on a fragment (the shader skips a
// layer whose distance is not above 0).
bool fog_reaches_fragments(const FogState& fog);
void apply_light_uniforms(platform::Gpu& gpu, const platform::Material& program, bool lights_enabled,
                          bool restricted_allowed);

UniformWrites fog_uniform_values(const FogState& fog, Vec3 eye);
void apply_fog_uniforms(platform::Gpu& gpu, const FogState& fog, const platform::Material& program, Vec3 eye);

}  // namespace orr
