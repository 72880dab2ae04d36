#include "weapons/prop_pose/prop_model.hpp"

#include <algorithm>
#include <cmath>

#include "core/float.hpp"
#include "core/rotation.hpp"
#include "materials/texture.hpp"

namespace orr {

namespace {

// The frame pair and the fraction between them of a frame position.
struct FramePair {
    std::size_t a = 0;
    std::size_t b = 0;
    float fraction = 0.0f;
};

FramePair frame_pair(float u, std::size_t n, bool looping) {
    const float count = static_cast<float>(n);
    const float c = looping ? std::fmod(u, count) : std::min(u, count - 1.0f);
    const float whole = std::floor(c);
    FramePair pair;
    pair.a = std::min<std::size_t>(saturating_cast<std::size_t>(whole), n - 1);
    pair.b = looping ? (pair.a + 1) % n : std::min(pair.a + 1, n - 1);
    pair.fraction = c - whole;
    if (!std::isfinite(pair.fraction)) pair.fraction = 0.0f;
    return pair;
}

std::uint8_t shade_of(Vec3 normal) {
    const float inverse = 1.0f / length3(normal);
    if (inverse == 0.0f || !std::isfinite(inverse)) return PROP_UNSHADED_GREY;
    const float light = dot3(normal * inverse, PROP_LIGHT_DIRECTION);
    return saturating_cast<std::uint8_t>(std::clamp((std::max(light, 0.0f) * 0.35f + 0.65f) * 255.0f, 0.0f, 255.0f));
}

}  // namespace

PropModel new_prop_model(DecorationModel description, float frame_time, float model_scale) {
    PropModel model;
    model.folder = std::move(description.folder);
    model.skins = std::move(description.skins);
    model.surfaces = std::move(description.surfaces);
    model.frame_time = frame_time;
    model.model_scale = model_scale;
    for (const DecorationSurface& surface : model.surfaces) {
        PropMesh mesh;
        mesh.surface = surface.name;
        for (const Vec2& uv : surface.texcoords) {
            platform::Vertex v;
            v.texcoord = uv;
            mesh.vertices.push_back(v);
        }
        mesh.indices = surface.triangles;
        model.meshes.push_back(std::move(mesh));
    }
    return model;
}

Result<PropModel> prop_model_from_prop(const Prop& prop) {
    DecorationModel description = TRY(prop_decoration_model(prop));
    float frame_time = 0.0f;
    if (const auto* tan = std::get_if<TanModel>(&prop.model)) frame_time = tan->frame_interval;
    else frame_time = std::get<SkeletalProp>(prop.model).animation.frame_time;
    return new_prop_model(std::move(description), frame_time, prop.definition.scale);
}

Result<void> load_model_textures(AssetPack& pack, platform::Gpu& gpu, PropModel& model, const MaterialTable& materials) {
    std::vector<SharedTexture> textures;
    std::vector<std::shared_ptr<const StageTextureSet>> sets;
    for (const DecorationSurface& surface : model.surfaces) {
        auto skin = model.skins.find(surface.name);
        if (skin == model.skins.end()) skin = model.skins.find("all");
        if (skin == model.skins.end())
            return make_error("Weapon surface skin missing: " + model.folder + "/" + surface.name);
        const std::string in_folder = model.folder + "/" + skin->second;
        std::optional<std::string> path = resolve_texture_path(pack, in_folder, materials);
        if (!path) path = resolve_texture_path(pack, skin->second, materials);
        if (!path) return make_error("Weapon texture " + skin->second);
        auto image = decode_texture_file(pack, *path);
        if (!image) return std::move(image).error().context("Weapon texture " + skin->second);
        SharedTexture texture = TRY(create_stage_texture(gpu, *image));
        const std::string names[] = {in_folder, skin->second};
        sets.push_back(TRY(load_model_stage_textures(pack, gpu, texture, names, materials)));
        textures.push_back(std::move(texture));
    }
    model.textures = std::move(textures);
    model.stage_sets = std::move(sets);
    return {};
}

std::span<const PropMesh> animate_vertex_model(PropModel& model, const Transform& transform, float scale,
                                               bool fullbright, float time, bool looping) {
    if (!(scale > 0.0f)) return model.meshes;
    const float u = std::max(time, 0.0f) / std::max(model.frame_time, 0.001f);
    const float size = model.model_scale * scale;
    const std::size_t count = std::min(model.surfaces.size(), model.meshes.size());
    for (std::size_t i = 0; i < count; ++i) {
        PropMesh& mesh = model.meshes[i];
        const DecorationSurface& surface = model.surfaces[i];
        if (surface.frames && !surface.frames->empty()) {
            const VertexFrames& frames = *surface.frames;
            const FramePair pair = frame_pair(u, frames.size(), looping);
            const std::vector<Vec3>& a = frames[pair.a];
            const std::vector<Vec3>& b = frames[pair.b];
            const std::size_t n = std::min({a.size(), b.size(), mesh.vertices.size()});
            for (std::size_t v = 0; v < n; ++v) {
                const Vec3 p = (a[v] + (b[v] - a[v]) * pair.fraction) * size;
                mesh.vertices[v].position = rotate_vector(transform.rotation, p) + transform.translation;
                mesh.vertices[v].normal = glm::vec4(0.0f);
            }
        }
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const std::uint16_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
            if (i0 >= mesh.vertices.size() || i1 >= mesh.vertices.size() || i2 >= mesh.vertices.size()) continue;
            const Vec3 p0 = mesh.vertices[i0].position;
            const Vec3 n = cross3(mesh.vertices[i1].position - p0, mesh.vertices[i2].position - p0);
            for (const std::uint16_t k : {i0, i1, i2}) mesh.vertices[k].normal += glm::vec4(n, 0.0f);
        }
        const std::size_t coloured = std::min(surface.texcoords.size(), mesh.vertices.size());
        for (std::size_t v = 0; v < coloured; ++v) {
            platform::Vertex& vertex = mesh.vertices[v];
            vertex.texcoord = surface.texcoords[v];
            const std::uint8_t grey = fullbright ? 255 : shade_of(Vec3(vertex.normal));
            vertex.color[0] = vertex.color[1] = vertex.color[2] = grey;
            vertex.color[3] = 255;
        }
    }
    return model.meshes;
}

}  // namespace orr
