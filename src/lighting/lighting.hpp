// The frame's dynamic lights (at most eight reach the shaders), kept per
// thread between the light selection and the draws that read them, and the
// croquet ball's declared lights.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/math.hpp"
#include "environment/fog_uniforms.hpp"
#include "platform/gpu.hpp"

namespace orr {

struct DynamicLight {
    Vec3 position{0.0f};
    Vec3 colour{0.0f};
    float radius = 0.0f;
    bool models_only = false;  // never applied to world surfaces
    bool flare = false;        // also drawn as a flare quad
    bool operator==(const DynamicLight&) const = default;
};

inline constexpr std::size_t MAX_FRAME_LIGHTS = 8;

// Replaces the frame's lights with the list as given (the selection has cut it to eight).
void set_frame_lights(std::vector<DynamicLight> lights);
void set_frame_lights_from_array(const std::array<DynamicLight, MAX_FRAME_LIGHTS>& lights, std::uint32_t count);
std::span<const DynamicLight> frame_lights();

// The croquet ball's lights, positions relative to the ball's origin.
void set_croquet_ball_lights(std::vector<DynamicLight> lights);
std::vector<DynamicLight> croquet_ball_lights_at(Vec3 origin);

// FxLight0..7 and FxColor0..7 for the lights; a models-only light reaches
// only model materials.
UniformWrites light_uniform_values(std::span<const DynamicLight> lights, bool lights_enabled, bool model_material);
// The same for the frame's lights, written into the program.
void apply_light_uniforms(platform::Gpu& gpu, const platform::Material& program, bool lights_enabled,
                          bool model_material);

}  // namespace orr
