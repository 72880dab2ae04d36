// The effect frame of a 3D pass and its translucency queue. A pass opens the
// frame, draws its opaque parts at once and queues its translucent geometry
// (within a budget of 1,000,000 vertices), then flushes: every queued
// triangle drawn far to near with depth writes off. While no frame is open
// an effect draw goes straight to the shell.
//
// The frame is an object its owner keeps (the session, a check), not a
// per-thread record: it holds shared GPU materials and textures, which must
// go before the Gpu does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"
#include "environment/fog_state.hpp"
#include "materials/material.hpp"
#include "platform/gpu.hpp"
#include "render/render_world.hpp"
#include "render/world_draw.hpp"
#include "render/world_program.hpp"

namespace orr {

using EffectMaterial = std::shared_ptr<const platform::Material>;
using EffectTexture = std::shared_ptr<const platform::Texture>;

inline constexpr std::uint64_t TRANSLUCENT_VERTEX_BUDGET = 1'000'000;
inline constexpr std::size_t MERGED_RUN_TRIANGLES = 20'000;
inline constexpr std::size_t INDEX_RUN_LIMIT = 65'532;
// The depth-equal variants of a key lie this far above it.
inline constexpr std::uint64_t DEPTH_EQUAL_KEY_OFFSET = 109;

struct EffectAppearance {
    float dissolve = 0.0f;
    float power = 0.0f;
    bool ghost = false;
    bool operator==(const EffectAppearance&) const = default;
};

struct EffectMeshData {
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint16_t> indices;
    EffectTexture texture;
};

struct TranslucentItem {
    EffectMeshData mesh;
    EffectMaterial material;
    Vec4 gain{1.0f};
    EffectAppearance appearance;
    float cutout = 0.0f;
    float cutout_reference = 0.0f;
    float fog_mode = 0.0f;
    float layer_fade = 0.0f;
    bool lit = false;
    bool clamp_uv = false;
    bool fx_model = false;
};

using TranslucentBatch = std::vector<TranslucentItem>;

// What keeps an item drawn at once alive until the frame ends (the shell
// submits its draws later).
struct RetainedDraw {
    EffectMaterial material;
    EffectTexture texture;
};

struct TranslucencyQueue {
    FogState fog;
    std::vector<TranslucentBatch> batches;
    std::vector<RetainedDraw> retained;
    std::uint64_t queued_vertices = 0;
    std::uint64_t dropped_batches = 0;
    std::optional<glm::mat4> view_projection;
    EffectAppearance appearance;
    Vec3 eye{0.0f};
    Vec3 view_direction{0.0f};
    float effect_time = 0.0f;
    bool collecting = false;
    bool fullbright = false;
};

// A blend mode and, for mode 9, its factor codes.
struct EffectBlend {
    BlendMode mode = BlendMode::Alpha;
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::Zero;
};

struct FlushResult {
    std::uint64_t triangles = 0;
    std::uint64_t dropped_batches = 0;
    bool operator==(const FlushResult&) const = default;
};

// The material key (0..217) of a stage: the blend part, 109 above it for depth-equal.
std::uint64_t effect_material_key(const MaterialStage& stage);
float effect_fog_mode(BlendMode blend);
// The given direction divided by its length; zero when the reciprocal of the
// length is zero, infinite or not a number.
Vec3 effect_view_direction(Vec3 direction);

class EffectFrame {
public:
    // The effect materials are compiled on first use from the world program
    // with every part (lights, fog, sky fade) in it.
    explicit EffectFrame(platform::Gpu& gpu);

    platform::Gpu& gpu() { return *gpu_; }
    TranslucencyQueue& queue() { return queue_; }
    const TranslucencyQueue& queue() const { return queue_; }
    // The shared effect material of a key; a key beyond 217 is an error.
    Result<EffectMaterial> fx_material(std::uint64_t key);

    // Set around single-actor draws (0..1); starts at 1.
    float entity_opacity = 1.0f;

private:
    platform::Gpu* gpu_;
    WorldProgramCache materials_;
    TranslucencyQueue queue_;
};

void begin_effect_frame_state(EffectFrame& frame, Vec3 eye, Vec3 direction, float time, const FogState& fog,
                              bool fullbright);
void begin_effect_frame(EffectFrame& frame, Vec3 eye, Vec3 direction, float time, const FogState& fog,
                        bool fullbright);
// As the shell's camera computes it, with the screen's aspect unless the camera gives one.
void begin_scene_effects(EffectFrame& frame, const platform::Camera3d& camera, float time, const FogState& fog,
                         bool fullbright);
void end_effect_frame(EffectFrame& frame);

void queue_translucent_batches(EffectFrame& frame, TranslucentBatch batch);
Result<TranslucentItem> build_translucent_item(EffectFrame& frame, EffectMeshData mesh, const MaterialStage& stage,
                                               bool fx_model, bool lit, EffectAppearance appearance, float time);
Result<TranslucentItem> build_frame_translucent_item(EffectFrame& frame, EffectMeshData mesh,
                                                     const MaterialStage& stage, bool fx_model, bool lit,
                                                     EffectAppearance appearance);
// Drawn at once while no frame is open; queued as one item otherwise. A mesh
// whose material cannot be made is dropped.
void queue_model_translucency(EffectFrame& frame, EffectMeshData mesh, EffectBlend blend);
void submit_effect_items(EffectFrame& frame, std::vector<TranslucentItem> items, bool translucent);
Result<void> draw_translucent_item(EffectFrame& frame, const TranslucentItem& item,
                                   std::optional<std::span<const std::uint16_t>> subset = std::nullopt);
// Draws the queue far to near and ends the frame; the draw errors of the
// flush are dropped after the first, which is kept in `error` when given.
FlushResult flush_translucent_queue(EffectFrame& frame, Result<void>* error = nullptr);

float projected_pixel_size(const TranslucencyQueue& queue, Vec3 point, float depth_offset, float size,
                           float screen_height);

// The world's translucent batches into the open frame, one batch of layers
// each (drawn with the world's own programs, lightmaps included), sorted
// with every other queued triangle at the flush. Without an open frame they
// are drawn at once, far to near.
Result<void> queue_world_translucency(EffectFrame& frame, RenderWorld& world, float time,
                                      std::span<const EntityTransform> transforms);
TranslucentBatch world_layer_batch(std::vector<WorldLayer> layers);

void queue_translucent_line(EffectFrame& frame, Vec3 start, Vec3 end, Vec4 colour);
void queue_translucent_sphere(EffectFrame& frame, Vec3 centre, float radius, EffectTexture texture, Vec4 colour);

// The order of the flush: per kept triangle its batch, depth and number,
// farthest first. Triangles wholly outside one clip plane are dropped.
struct QueuedTriangle {
    std::size_t batch = 0;
    float depth = 0.0f;
    std::size_t triangle = 0;
};
std::vector<QueuedTriangle> sort_queued_triangles(const TranslucencyQueue& queue);

}  // namespace orr
