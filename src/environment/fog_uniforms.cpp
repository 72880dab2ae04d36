#include "environment/fog_uniforms.hpp"

#include <algorithm>

namespace orr {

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
