#include "render/lights.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "collision/box_trace.hpp"
#include "core/float.hpp"

namespace orr {

namespace {

constexpr float MAX_LIGHT_RADIUS = 8192.0f;

bool finite3(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void retain_valid_lights(std::vector<DynamicLight>& lights) {
    std::erase_if(lights, [](const DynamicLight& l) {
        return !finite3(l.position) || !finite3(l.colour) || !(l.radius > 0.0f) || !(l.radius <= MAX_LIGHT_RADIUS);
    });
}

std::vector<DynamicLight> nearest_visible_lights(std::vector<DynamicLight> lights, Vec3 viewer,
                                                 const SightTrace& trace) {
    retain_valid_lights(lights);
    std::vector<std::pair<float, DynamicLight>> ranked;
    ranked.reserve(lights.size());
    for (const auto& l : lights) {
        const Vec3 d = l.position - viewer;
        const float distance = length3(d);
        ranked.emplace_back(l.radius / (distance + l.radius), l);
    }
    // Largest influence first; NaN keys (a non-finite viewer) still order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return TotalOrderLess{}(b.first, a.first); });
    if (ranked.size() > LIGHT_CANDIDATES) ranked.resize(LIGHT_CANDIDATES);
    std::vector<DynamicLight> seen;
    for (const auto& [influence, light] : ranked) {
        if (trace(viewer, light.position) >= LIGHT_VISIBLE_FRACTION) seen.push_back(light);
        if (seen.size() == MAX_PUBLISHED_LIGHTS) break;
    }
    return seen;
}

void select_nearest_lights(std::vector<DynamicLight> candidates, Vec3 viewer, const CollisionWorld& world) {
    const auto point_trace = [&](Vec3 from, Vec3 to) { return trace_box(world, from, to, Vec3(0.0f)).fraction; };
    publish_lights(nearest_visible_lights(std::move(candidates), viewer, point_trace));
}

UniformWrites light_uniform_values(std::span<const DynamicLight> lights, bool lights_enabled, bool restricted_allowed) {
    UniformWrites out;
    for (std::size_t i = 0; i < MAX_PUBLISHED_LIGHTS; ++i) {
        Vec4 position(0.0f), colour(0.0f);
        if (i < lights.size() && lights_enabled && (restricted_allowed || !lights[i].restricted)) {
            position = Vec4(lights[i].position, lights[i].radius);
            colour = Vec4(lights[i].colour, 1.0f);
        }
        out.emplace_back(fmt::format("FxLight{}", i), position);
        out.emplace_back(fmt::format("FxColor{}", i), colour);
    }
    return out;
}

void apply_light_uniforms(platform::Gpu& gpu, const platform::Material& program, bool lights_enabled,
                          bool restricted_allowed) {
    for (const auto& [name, value] : light_uniform_values(published_lights(), lights_enabled, restricted_allowed))
        gpu.set_uniform(program, name, value);
}

bool fog_reaches_fragments(const FogState& fog) {
    if (fog.distance_fog.w > 0.0f || fog.liquid_fog.w > 0.0f) return true;
    // Only the first two volumes reach the shader.
    for (std::size_t v = 0; v < std::min<std::size_t>(fog.volumes.size(), 2); ++v)
        if (fog.volumes[v].colour_distance.w > 0.0f) return true;
    return false;
}

UniformWrites fog_uniform_values(const FogState& fog, Vec3 eye) {
    UniformWrites out;
    out.emplace_back("FogEye", eye);
    out.emplace_back("DistanceFog", fog.distance_fog);
    out.emplace_back("LiquidFog", fog.liquid_fog);
    const char* prefixes[2] = {"FogA", "FogB"};
    for (std::size_t v = 0; v < 2; ++v) {
        const FogVolume none{};
        const FogVolume& volume = v < fog.volumes.size() ? fog.volumes[v] : none;
        out.emplace_back(std::string(prefixes[v]) + "Min", volume.min);
        out.emplace_back(std::string(prefixes[v]) + "Max", volume.max);
        out.emplace_back(prefixes[v], volume.colour_distance);
    }
    return out;
}

void apply_fog_uniforms(platform::Gpu& gpu, const FogState& fog, const platform::Material& program, Vec3 eye) {
    for (const auto& [name, value] : fog_uniform_values(fog, eye)) gpu.set_uniform(program, name, value);
}

}  // namespace orr
