// Particles drawn as camera-facing quads through the frame's translucency
// queue, with their own fogged shaders: an alpha-blended and an additive
// material shared by every system, and a separate additive burst material.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "particles/particle_system.hpp"
#include "platform/gpu.hpp"
#include "render_fx/translucency.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::string_view PARTICLE_SHADER_ERROR = "Particle shader: ";
inline constexpr std::string_view BURST_SHADER_ERROR = "Burst shader: ";
inline constexpr float NEAR_FADE_DISTANCE = 28.0f;

// The particle materials and frame textures of one Gpu. Its owner keeps it
// (and every system holding its handles) no longer than that Gpu.
class ParticleGraphics {
public:
    explicit ParticleGraphics(platform::Gpu& gpu) : gpu_(&gpu) {}
    platform::Gpu& gpu() { return *gpu_; }

    // [0] alpha-blended, [1] additive; built on first use, nothing kept on failure.
    Result<std::vector<ParticleMaterial>> particle_materials();
    Result<ParticleMaterial> burst_material();
    // A frame texture by its pack name, decoded once and shared.
    Result<ParticleTexture> texture(AssetPack& pack, const std::string& pack_name);

private:
    platform::Gpu* gpu_;
    std::vector<ParticleMaterial> materials_;
    ParticleMaterial burst_;
    std::map<std::string, ParticleTexture, std::less<>> textures_;
};

const std::string& particle_vertex_source();
// With the fog code in place of "// FOG".
const std::string& particle_fragment_source();

// One particle's quad: corners -A-B, +A-B, +A+B, -A+B; kind 1 alpha, 2 additive.
struct ParticleQuad {
    std::array<platform::Vertex, 4> vertices;
    ParticleTexture texture;
    std::uint8_t kind = 1;
};

inline constexpr std::array<std::uint16_t, 6> PARTICLE_QUAD_INDICES = {0, 1, 2, 0, 2, 3};

// None when the particle's frame has no loaded texture.
std::optional<ParticleQuad> build_particle_quad(const ParticleSystem& system, std::size_t particle, Vec3 camera,
                                                Vec3 facing);
// Queued with the frame's translucent items while its queue is open, else
// drawn at once with the particle material.
void queue_particle_quad(EffectFrame& frame, const ParticleSystem& system, std::size_t particle, Vec3 camera,
                         Vec3 facing);

// The fog of both materials for this eye.
void apply_particle_fog(platform::Gpu& gpu, const ParticleSystem& system, const FogState& fog, Vec3 eye);

// The map's simulated system, every quad facing the view direction; the
// queue's far-to-near flush sorts it with the other translucent surfaces.
void draw_map_particles(EffectFrame& frame, const ParticleSystem& system, Vec3 eye, Vec3 forward,
                        const FogState& fog);

}  // namespace orr
