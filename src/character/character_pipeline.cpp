#include "character/character_pipeline.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/rotation.hpp"
#include "render/world_program.hpp"

namespace orr {

namespace {

constexpr Vec3 LIGHT_DIRECTION(0.25916055f, -0.43193421f, 0.86386842f);

struct CachedPipeline {
    platform::Gpu* gpu = nullptr;
    std::weak_ptr<CharacterPipeline> pipeline;
};

std::uint8_t alpha_byte(float alpha) {
    const float a = std::min(std::max(alpha, 0.0f), 1.0f) * 255.0f;
    if (!(a > 0.0f)) return 0;
    return static_cast<std::uint8_t>(std::min(a, 255.0f));
}

}  // namespace

const std::string& character_fragment_source() {
    static const std::string source = splice_fog_code(CHARACTER_FRAGMENT_TEMPLATE);
    return source;
}

Result<SharedPipeline> shared_character_pipeline(platform::Gpu& gpu) {
    thread_local CachedPipeline cache;
    if (cache.gpu == &gpu)
        if (SharedPipeline live = cache.pipeline.lock()) return live;
    platform::MaterialState state;
    state.depth = platform::DepthTest::LessEqual;
    auto material = gpu.create_material(CHARACTER_VERTEX_SOURCE, character_fragment_source(), state);
    if (!material) return make_error(fmt::format("Character shader: {}", material.error().full()));
    auto pipeline = std::make_shared<CharacterPipeline>(CharacterPipeline{&gpu, std::move(*material)});
    cache = CachedPipeline{&gpu, pipeline};
    return pipeline;
}

void use_character_material(platform::Gpu& gpu, const CharacterPipeline& pipeline, float dissolve, float ghost,
                            float power) {
    gpu.set_uniform(pipeline.material, "Dissolve", dissolve);
    gpu.set_uniform(pipeline.material, "Ghost", ghost);
    gpu.set_uniform(pipeline.material, "Power", power);
}

std::uint8_t character_vertex_grey(Vec3 normal, bool fullbright) {
    if (fullbright) return 255;
    const float length = length3(normal);
    if (!(length > 0.0f) || !std::isfinite(length)) return 165;
    const Vec3 n = normal / length;
    const float shade = 0.65f + 0.35f * std::max(0.0f, dot3(n, LIGHT_DIRECTION));
    const float grey = std::min(std::max(shade * 255.0f, 0.0f), 255.0f);
    return static_cast<std::uint8_t>(grey);
}

void skin_character_meshes(std::span<const SkinSurface> surfaces, std::span<std::optional<MeshSurface>> meshes,
                           std::span<const Transform> pose, const Quat& rotation, Vec3 position, float scale,
                           bool fullbright, const SkinOptions& options) {
    const std::uint8_t alpha = alpha_byte(options.alpha);
    const std::size_t count = std::min(surfaces.size(), meshes.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!meshes[i]) continue;
        MeshSurface& mesh = *meshes[i];
        const SkinSurface& surface = surfaces[i];
        const std::size_t vertices = std::min(surface.vertices.size(), mesh.vertices.size());
        for (std::size_t j = 0; j < vertices; ++j) {
            Vec3 model(0.0f);
            for (const SkinWeight& w : surface.vertices[j].weights) {
                if (w.bone >= pose.size()) continue;
                const float factor = options.bone_factors.empty()
                                         ? 1.0f
                                         : (w.bone < options.bone_factors.size() ? options.bone_factors[w.bone] : 1.0f);
                const Transform& bone = pose[w.bone];
                model += w.weight * (rotate_vector(bone.rotation, w.offset * factor) + bone.translation);
            }
            mesh.vertices[j].position = rotate_vector(rotation, model * scale) + position;
            mesh.vertices[j].normal = Vec4(0.0f);
        }
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            const std::uint16_t i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
            if (i0 >= mesh.vertices.size() || i1 >= mesh.vertices.size() || i2 >= mesh.vertices.size()) continue;
            const Vec3 p0 = mesh.vertices[i0].position, p1 = mesh.vertices[i1].position, p2 = mesh.vertices[i2].position;
            const Vec4 n(cross3(p1 - p0, p2 - p0), 0.0f);
            mesh.vertices[i0].normal += n;
            mesh.vertices[i1].normal += n;
            mesh.vertices[i2].normal += n;
        }
        for (MeshVertex& v : mesh.vertices) {
            const std::uint8_t grey = character_vertex_grey(Vec3(v.normal), fullbright);
            v.color[0] = v.color[1] = v.color[2] = grey;
            v.color[3] = alpha;
        }
    }
}

Result<void> skin_character_surfaces(platform::Gpu& gpu, const CharacterPipeline& pipeline,
                                     std::span<const SkinSurface> surfaces,
                                     std::span<std::optional<MeshSurface>> meshes, std::span<const Transform> pose,
                                     const Quat& rotation, Vec3 position, float scale, bool fullbright,
                                     const SkinOptions& options) {
    skin_character_meshes(surfaces, meshes, pose, rotation, position, scale, fullbright, options);
    for (std::optional<MeshSurface>& entry : meshes) {
        if (!entry) continue;
        MeshSurface& mesh = *entry;
        if (!mesh.mesh.valid()) {
            mesh.mesh = TRY(gpu.create_mesh(mesh.vertices, mesh.triangles));
        } else {
            TRY(gpu.update_mesh(mesh.mesh, mesh.vertices, mesh.triangles));
        }
        platform::DrawState state;
        state.material = &pipeline.material;
        state.texture = mesh.texture.get();
        gpu.draw_mesh(mesh.mesh, state);
    }
    return ok();
}

}  // namespace orr
