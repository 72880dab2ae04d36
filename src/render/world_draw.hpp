// Drawing the render world: one model record at a time (culling, CPU vertex
// work, back faces, stage uniforms) and the frame's passes (sky camera,
// opaque, translucent) with the world-wide uniforms they share.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/math.hpp"
#include "materials/material.hpp"
#include "platform/gpu.hpp"
#include "render/draw_stages.hpp"
#include "render/entity_transform.hpp"
#include "render/render_world.hpp"

namespace orr {

// The view volume the model draw culls against; none means nothing is culled.
void set_view_volume(std::optional<Mat4> view_projection);
std::optional<Mat4> view_volume();

struct WorldBox {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};
WorldBox model_world_bounds(Vec3 local_min, Vec3 local_max, const std::optional<EntityTransform>& entity, Vec3 offset);
bool box_outside_view(const WorldBox& box);
float evaluate_wave(const Wave& wave, float time);
// The phase a wave deform adds at a position: the sum of its coordinates over
// the spread. A spread below this (zero, negative) counts as this.
inline constexpr float MIN_WAVE_SPREAD = 0.001f;
float wave_spread_phase(Vec3 position, float spread);
Vec3 deform_vertex(const MaterialDeform& deform, Vec3 position, Vec3 normal, Vec2 st, float time);
void autosprite2_quad(std::span<platform::Vertex, 4> quad, Vec3 eye);
// The stage's coordinates for one vertex: environment or vector generation, then its modifiers.
Vec2 stage_texcoords(const MaterialStage& stage, Vec2 base, Vec3 position, Vec3 normal, Vec3 eye, float time);
bool stage_counts_opaque(const WorldBatch& model);
std::vector<std::size_t> select_pass_models(std::span<const WorldBatch> models, std::size_t first, std::size_t end,
                                            bool translucent);
// Compaction keeps only the vertices the list uses, in order of first use.
DrawMesh build_draw_mesh(std::span<const platform::Vertex> vertices, std::span<const std::uint16_t> indices, bool compact);
// The same into storage kept from draw to draw.
void build_draw_mesh_into(std::span<const platform::Vertex> vertices, std::span<const std::uint16_t> indices,
                          bool compact, DrawMesh& mesh, std::vector<std::int32_t>& remap);

// One stage of a translucent world batch made ready for the frame's
// translucency queue instead of being drawn: the batch's visible triangles,
// compacted (every stage of one batch has the same index layout), with the
// stage's texture frame, program and uniform values.
struct WorldLayer {
    DrawMesh mesh;
    SharedTexture texture;
    WorldProgram program;
    Vec4 gain{1.0f};
    float cutout = 0.0f;
    float cutout_reference = 0.0f;
    float fog_mode = 0.0f;
    bool lit = false;
    bool clamp_uv = false;
};
using WorldLayerQueue = std::function<void(std::vector<WorldLayer>)>;

struct ModelDrawArgs {
    std::span<const WorldProgram> programs;
    Vec3 eye{0.0f};
    float time = 0.0f;
    std::optional<EntityTransform> entity;
    Vec3 offset{0.0f};
    bool sky_pass = false;
    bool dynamic_lights = false;
    // When set the stages are collected here, one layer each, and nothing is drawn.
    std::vector<WorldLayer>* layers = nullptr;
};
Result<void> draw_model(platform::Gpu& gpu, WorldBatch& model, const ModelDrawArgs& args, PassVisibility& visibility);

void set_world_uniforms(platform::Gpu& gpu, const RenderWorld& world);
PassVisibility build_pass_visibility(const RenderWorld& world, Vec3 eye, bool bounds_test);
// The same into a pass kept from frame to frame: the visible set is worked out
// again only when the eye's cluster changes.
void update_pass_visibility(PassVisibility& vis, const RenderWorld& world, Vec3 eye, bool bounds_test);
// Once the world is built: fixed batches go to GPU buffers (one per stage) and
// batches without surfaces learn which leaf clusters they touch.
void prepare_world_batches(platform::Gpu& gpu, RenderWorld& world);

// A model that fails to draw does not stop the pass: the others are still
// drawn, and `first` keeps the first failure, naming the list and index.
void keep_first_draw_error(Result<void>& first, Result<void> drawn, std::string_view list, std::size_t index);

// One pass of the map from the eye; the caller has made its 3D camera current.
// The error is the pass's first failed model.
Result<void> draw_world(platform::Gpu& gpu, RenderWorld& world, Vec3 eye, float time, bool fullbright,
                        bool translucent, std::span<const EntityTransform> transforms);
Result<void> draw_translucent_pass(platform::Gpu& gpu, RenderWorld& world, Vec3 eye, Vec3 view_direction, float time,
                                   bool fullbright, std::span<const EntityTransform> transforms);
// The same batches handed to `queue`, one call per visible batch with its
// layers, far to near; the queue's owner sorts and draws them with the
// frame's other translucent geometry.
void queue_translucent_pass(platform::Gpu& gpu, RenderWorld& world, Vec3 eye, Vec3 view_direction, float time,
                            std::span<const EntityTransform> transforms, const WorldLayerQueue& queue);

}  // namespace orr
