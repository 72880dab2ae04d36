// Prop models as the engine poses them: a prop's surfaces with one vertex
// list per animation frame, turned into one mesh per surface that posing
// rewrites in place (frame pair, interpolation, scale, rotation, placement,
// summed face normals and a fixed-light shading).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"
#include "decorations/prop.hpp"
#include "materials/material.hpp"
#include "platform/gpu.hpp"
#include "render/draw_stages.hpp"

namespace orr {

// The light the shading of posed props comes from: (0.3, -0.5, 1.0) normalised.
inline constexpr Vec3 PROP_LIGHT_DIRECTION{0.25916055f, -0.4319342f, 0.8638684f};
// The grey of a vertex whose normal has no length.
inline constexpr std::uint8_t PROP_UNSHADED_GREY = 165;

struct PropMesh {
    std::string surface;
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

struct PropModel {
    std::string folder;
    std::map<std::string, std::string, std::less<>> skins;  // surface name (or "all") -> skin
    std::vector<DecorationSurface> surfaces;
    float frame_time = 0.0f;  // seconds per frame
    float model_scale = 1.0f;
    // One per surface: its texture coordinates, white, zero position and normal until posed.
    std::vector<PropMesh> meshes;
    // One per surface once loaded (`load_model_textures`), its effect stages registered.
    std::vector<SharedTexture> textures;
    // The registrations last as long as these.
    std::vector<std::shared_ptr<const StageTextureSet>> stage_sets;
};

// The drawable form of a prop description (no textures yet).
PropModel new_prop_model(DecorationModel description, float frame_time, float model_scale);
Result<PropModel> prop_model_from_prop(const Prop& prop);

// Every surface's skin (its own entry, else "all") loaded from the model's
// folder, else by the bare name, with the effect stages of its material; the
// first failure ends the load.
Result<void> load_model_textures(AssetPack& pack, platform::Gpu& gpu, PropModel& model, const MaterialTable& materials);

// Poses the meshes in place and returns them. A scale not above 0 leaves them
// as they were.
std::span<const PropMesh> animate_vertex_model(PropModel& model, const Transform& transform, float scale,
                                               bool fullbright, float time, bool looping);

}  // namespace orr
