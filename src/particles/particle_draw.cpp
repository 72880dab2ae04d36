#include "particles/particle_draw.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/float.hpp"
#include "environment/fog_uniforms.hpp"
#include "materials/texture.hpp"
#include "render/world_program.hpp"

namespace orr {

namespace {

constexpr std::string_view VERTEX_SOURCE = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
uniform mat4 Model;
uniform mat4 Projection;
varying highp vec2 uv;
varying lowp vec4 color;
varying highp vec3 worldPosition;
void main() {
    worldPosition = (Model * vec4(position, 1.0)).xyz;
    gl_Position = Projection * Model * vec4(position, 1.0);
    uv = texcoord;
    color = color0 / 255.0;
}
)";

constexpr std::string_view FRAGMENT_TEMPLATE = R"(#version 100
precision mediump float;
uniform sampler2D Texture;
uniform float Additive;
varying highp vec2 uv;
varying lowp vec4 color;
// FOG
void main() {
    vec4 t = texture2D(Texture, uv) * color;
    if (Additive > 0.5) t.rgb *= t.a;
    gl_FragColor = vec4(fogged(t.rgb, Additive), t.a);
}
)";

platform::MaterialState blend_state(bool additive) {
    platform::MaterialState state;
    state.blend = true;
    state.src = additive ? platform::BlendFactor::One : platform::BlendFactor::SrcAlpha;
    state.dst = additive ? platform::BlendFactor::One : platform::BlendFactor::OneMinusSrcAlpha;
    state.depth = platform::DepthTest::LessEqual;
    state.cull_back_faces = false;
    return state;
}

Result<ParticleMaterial> build_material(platform::Gpu& gpu, bool additive, std::string_view error_head) {
    auto made = gpu.create_material(particle_vertex_source(), particle_fragment_source(), blend_state(additive));
    if (!made) return Error(fmt::format("{}{}", error_head, made.error().full()));
    auto material = std::make_shared<const platform::Material>(std::move(made).value());
    gpu.set_uniform(*material, "Additive", additive ? 1.0f : 0.0f);
    return material;
}

std::uint8_t colour_byte(float v) {
    const float scaled = v * 255.0f;
    if (!(scaled == scaled)) return 0;
    return saturating_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

}  // namespace

const std::string& particle_vertex_source() {
    static const std::string source(VERTEX_SOURCE);
    return source;
}

const std::string& particle_fragment_source() {
    static const std::string source = splice_fog_code(FRAGMENT_TEMPLATE);
    return source;
}

Result<std::vector<ParticleMaterial>> ParticleGraphics::particle_materials() {
    if (materials_.size() == 2) return materials_;
    std::vector<ParticleMaterial> built;
    for (bool additive : {false, true}) built.push_back(TRY(build_material(*gpu_, additive, PARTICLE_SHADER_ERROR)));
    materials_ = built;
    return built;
}

Result<ParticleMaterial> ParticleGraphics::burst_material() {
    if (!burst_) burst_ = TRY(build_material(*gpu_, true, BURST_SHADER_ERROR));
    return burst_;
}

Result<ParticleTexture> ParticleGraphics::texture(AssetPack& pack, const std::string& pack_name) {
    if (auto it = textures_.find(pack_name); it != textures_.end()) return it->second;
    const TextureImage image = TRY(decode_texture_file(pack, pack_name));
    platform::TextureOptions options;
    options.filter = platform::TextureFilter::Linear;
    platform::Texture made = TRY(gpu_->create_texture(image.width, image.height, image.pixels, options));
    auto shared = std::make_shared<const platform::Texture>(std::move(made));
    textures_.emplace(pack_name, shared);
    return shared;
}

std::optional<ParticleQuad> build_particle_quad(const ParticleSystem& system, std::size_t index, Vec3 camera,
                                                Vec3 facing) {
    const Particle& p = system.particles[index];
    const Emitter& e = system.emitters[p.emitter];
    const EmitterDeclaration& d = e.declaration();

    // Frame first: a frame without a loaded texture queues nothing.
    const std::size_t frame_count = e.frame_count();
    std::uint64_t frame = 0;
    if (frame_count != 0) {
        const float rate = e.art ? e.art->sprite.anim_frequency : 0.0f;
        frame = saturating_cast<std::uint64_t>(std::fmax(p.age, 0.0f) * rate) % frame_count;
    }
    if (!e.art || frame >= e.art->frames.size()) return std::nullopt;

    Vec3 right(1.0f, 0.0f, 0.0f);
    const Vec3 c = cross3(facing, Vec3(0.0f, 0.0f, 1.0f));
    const float c_len = length3(c);
    const float c_inv = 1.0f / c_len;
    if (c_len != 0.0f && std::isfinite(c_inv) && c_inv > 0.0f) right = c * c_inv;
    Vec3 up(0.0f);
    const Vec3 u = cross3(right, facing);
    const float u_len = length3(u);
    if (u_len != 0.0f) up = u * (1.0f / u_len);

    const float half = std::max(1.0f + d.size_rate * p.age, 0.0f) * p.size;
    const float cr = std::cos(p.rotation), sr = std::sin(p.rotation);
    const Vec3 a = (right * cr + up * sr) * half;
    const Vec3 b = (up * cr - right * sr) * half;

    const float near = std::min(length3(camera - p.position) / NEAR_FADE_DISTANCE, 1.0f);
    const float fade_in = std::min(p.age / std::max(d.fade_in, 0.02f), 1.0f);
    const float fade_out = d.fade_out ? 1.0f - p.age / p.lifetime : 1.0f;
    const float opacity = near * fade_in * d.alpha * fade_out;

    ParticleQuad quad;
    const Vec3 corners[4] = {p.position - a - b, p.position + a - b, p.position + a + b, p.position - a + b};
    const Vec2 uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    const std::uint8_t rgba[4] = {colour_byte(d.colour.x), colour_byte(d.colour.y), colour_byte(d.colour.z),
                                  colour_byte(opacity)};
    for (int k = 0; k < 4; ++k) {
        platform::Vertex& v = quad.vertices[k];
        v.position = corners[k];
        v.texcoord = uvs[k];
        std::copy(rgba, rgba + 4, v.color);
        v.normal = glm::vec4(0.0f);
    }
    quad.texture = e.art->frames[frame];
    quad.kind = static_cast<std::uint8_t>(e.additive + 1);
    return quad;
}

void queue_particle_quad(EffectFrame& frame, const ParticleSystem& system, std::size_t particle, Vec3 camera,
                         Vec3 facing) {
    auto quad = build_particle_quad(system, particle, camera, facing);
    if (!quad) return;
    const std::size_t slot = quad->kind == 2 ? 1 : 0;
    if (slot >= system.materials.size() || !system.materials[slot]) return;
    const ParticleMaterial& material = system.materials[slot];
    EffectMeshData mesh;
    mesh.vertices.assign(quad->vertices.begin(), quad->vertices.end());
    mesh.indices.assign(PARTICLE_QUAD_INDICES.begin(), PARTICLE_QUAD_INDICES.end());
    mesh.texture = quad->texture;
    if (frame.queue().collecting) {
        TranslucentItem item;
        item.mesh = std::move(mesh);
        item.material = material;
        item.fx_model = true;
        TranslucentBatch batch;
        batch.push_back(std::move(item));
        queue_translucent_batches(frame, std::move(batch));
        return;
    }
    platform::DrawState state{material.get(), mesh.texture.get(), glm::mat4(1.0f)};
    (void)frame.gpu().draw_vertices(mesh.vertices, mesh.indices, state);
    frame.queue().retained.push_back(RetainedDraw{material, mesh.texture});
}

void apply_particle_fog(platform::Gpu& gpu, const ParticleSystem& system, const FogState& fog, Vec3 eye) {
    for (const ParticleMaterial& m : system.materials)
        if (m) apply_fog_uniforms(gpu, fog, *m, eye);
}

void draw_map_particles(EffectFrame& frame, const ParticleSystem& system, Vec3 eye, Vec3 forward,
                        const FogState& fog) {
    apply_particle_fog(frame.gpu(), system, fog, eye);
    for (std::size_t i = 0; i < system.particles.size(); ++i) queue_particle_quad(frame, system, i, eye, forward);
}

}  // namespace orr
