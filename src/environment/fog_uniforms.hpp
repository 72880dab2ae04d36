// The fog uniforms of the world and effect programs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "environment/fog_state.hpp"
#include "platform/gpu.hpp"

namespace orr {

using UniformWrites = std::vector<std::pair<std::string, platform::UniformValue>>;

// Whether any fog of the state shows on a fragment (the shader skips a
// layer whose distance is not above 0).
bool fog_reaches_fragments(const FogState& fog);
UniformWrites fog_uniform_values(const FogState& fog, Vec3 eye);
void apply_fog_uniforms(platform::Gpu& gpu, const FogState& fog, const platform::Material& program, Vec3 eye);

}  // namespace orr
