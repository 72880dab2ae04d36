#include "lighting/lighting.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace orr {

namespace {

// Per thread and used only by the thread that draws; plain values, no GPU objects.
thread_local std::vector<DynamicLight> t_frame_lights;
thread_local std::vector<DynamicLight> t_croquet_lights;

}  // namespace

void set_frame_lights(std::vector<DynamicLight> lights) { t_frame_lights = std::move(lights); }

void set_frame_lights_from_array(const std::array<DynamicLight, MAX_FRAME_LIGHTS>& lights, std::uint32_t count) {
    const std::size_t n = std::min<std::size_t>(count, MAX_FRAME_LIGHTS);
    t_frame_lights.assign(lights.begin(), lights.begin() + static_cast<std::ptrdiff_t>(n));
}

std::span<const DynamicLight> frame_lights() { return t_frame_lights; }

void set_croquet_ball_lights(std::vector<DynamicLight> lights) { t_croquet_lights = std::move(lights); }

std::vector<DynamicLight> croquet_ball_lights_at(Vec3 origin) {
    std::vector<DynamicLight> out = t_croquet_lights;
    for (DynamicLight& light : out) light.position += origin;
    return out;
}

UniformWrites light_uniform_values(std::span<const DynamicLight> lights, bool lights_enabled, bool model_material) {
    UniformWrites out;
    for (std::size_t i = 0; i < MAX_FRAME_LIGHTS; ++i) {
        Vec4 position(0.0f), colour(0.0f);
        if (i < lights.size() && lights_enabled && (model_material || !lights[i].models_only)) {
            position = Vec4(lights[i].position, lights[i].radius);
            colour = Vec4(lights[i].colour, 1.0f);
        }
        out.emplace_back(fmt::format("FxLight{}", i), position);
        out.emplace_back(fmt::format("FxColor{}", i), colour);
    }
    return out;
}

void apply_light_uniforms(platform::Gpu& gpu, const platform::Material& program, bool lights_enabled,
                          bool model_material) {
    for (const auto& [name, value] : light_uniform_values(frame_lights(), lights_enabled, model_material))
        gpu.set_uniform(program, name, value);
}

}  // namespace orr
