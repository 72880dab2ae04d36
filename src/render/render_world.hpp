// The render world of a loaded map: its surfaces merged into draw batches by
// model and shader, the lightmaps packed into one atlas, decorations, camera
// portals, the sky camera and the world program table. It owns the parsed map
// and the collision world, so whoever holds it holds the whole loaded map.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "bsp/entity_values.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "materials/material.hpp"
#include "platform/gpu.hpp"
#include "render/brush_models.hpp"
#include "render/camera_portal/camera_portal.hpp"
#include "render/draw_stages.hpp"
#include "render/effect_resources.hpp"
#include "render/entity_transform.hpp"
#include "render/map_rules.hpp"
#include "render/model_motion.hpp"
#include "render/world_program.hpp"
#include "environment/fog_state.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::size_t LIGHTMAP_SIZE = 128;
inline constexpr std::size_t ATLAS_COLUMNS = 8;
inline constexpr std::size_t MAX_ATLAS_ROWS = 64;
inline constexpr std::size_t BATCH_VERTEX_LIMIT = 60000;
inline constexpr std::size_t BATCH_INDEX_LIMIT = 180000;

struct BatchSurface {
    std::uint64_t first_index = 0;
    std::uint64_t end_index = 0;
    std::uint64_t surface = 0;
    Vec3 mins{0.0f};
    Vec3 maxs{0.0f};
};

enum DrawCounter : std::size_t { MODELS_CONSIDERED = 0, MODELS_CULLED = 1, TRIANGLES_SUBMITTED = 2, TRIANGLES_SAVED = 3 };

struct DrawMesh {
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// A triangle of a working list and where it stood in it.
struct PassTriangle {
    std::size_t position = 0;
    std::array<std::uint16_t, 3> corners{};
};

// One pass's view of the map, and the storage its model draws reuse.
struct PassVisibility {
    std::int32_t cluster = -1;  // -1: the eye is outside the map
    // One flag per surface, for `flags_cluster`; only with `has_surface_flags`.
    std::vector<std::uint8_t> surface_flags;
    std::int32_t flags_cluster = -1;
    bool has_surface_flags = false;
    const Visibility* vis = nullptr;
    bool bounds_test = false;
    bool sky_backdrop = false;
    std::array<std::uint64_t, 4> counters{};
    std::vector<std::uint16_t> working;
    std::vector<std::uint16_t> kept;
    std::vector<std::pair<float, PassTriangle>> triangles;
    DrawMesh compacted;
    std::vector<std::int32_t> remap;
};

// A batch of a pass in drawing order, with its entity's placement.
struct PassItem {
    std::size_t batch = 0;
    std::optional<EntityTransform> entity;
};

using VertexFrames = std::vector<std::vector<Vec3>>;

struct BatchAnimation {
    std::shared_ptr<const VertexFrames> frames;
    float frame_rate = 0.0f;
    Quat rotation = QUAT_IDENTITY;
    Vec3 origin{0.0f};
    float scale = 1.0f;
};

struct WorldBatch {
    std::optional<std::uint64_t> entity_id;
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint16_t> indices;
    const platform::Texture* mesh_texture = nullptr;
    std::vector<platform::Vertex> base_vertices;
    std::vector<std::uint16_t> base_indices;
    std::vector<Vec3> normals;
    std::vector<BatchSurface> surfaces;
    std::vector<std::pair<std::string, float>> named_values;
    std::vector<MaterialDeform> deforms;
    std::vector<DrawStage> stages;
    std::optional<ModelMotion> sky_motion;
    std::optional<BatchAnimation> animation;
    Vec3 bounds_min{0.0f};
    Vec3 bounds_max{0.0f};
    Vec3 centre{0.0f};
    bool sky = false;
    bool portal_sky = false;
    std::uint8_t cull = 2;  // CullMode: 0 front, 1 back, 2 none
    // One per stage when the vertices never change; drawn from these instead.
    // Shared as the stage textures are: they go when the last holder does.
    std::shared_ptr<const std::vector<platform::Mesh>> stage_meshes;
    // The clusters of the leaves the bounds touch, for a batch without surfaces.
    std::optional<std::vector<std::int32_t>> leaf_clusters;
};

// What the environment script gives the renderer.
struct MapEnvironment {
    FogState fog;
    float distance_fog = 0.0f;  // > 0 only with one unambiguous level
};

// A decorative model placed in the map.
struct DecorationSurface {
    std::string name;
    std::vector<Vec2> texcoords;
    std::vector<std::uint16_t> triangles;
    std::shared_ptr<const VertexFrames> frames;
    std::vector<std::pair<std::string, float>> named_values;
};
struct DecorationModel {
    std::string folder;
    std::map<std::string, std::string, std::less<>> skins;  // surface name (or "all") -> skin
    float frame_rate = 0.0f;
    std::vector<DecorationSurface> surfaces;
};
struct DecorationPlacement {
    std::optional<std::uint64_t> id;  // the parent's map model for a bound prop
    std::size_t entity = 0;           // index into the map's entity list
    std::string model_name;           // the model's stem
    bool script_exempt = false;       // its script statements were not held against the allowed ones
    Quat rotation = QUAT_IDENTITY;
    Vec3 origin{0.0f};
    float scale = 1.0f;
    bool culling = false;
    std::shared_ptr<const DecorationModel> model;
};
struct MapDecorations {
    std::vector<DecorationPlacement> placements;
    std::uint64_t baked_duplicates_avoided = 0;
    std::uint64_t scripted_props_deferred = 0;
};

using SkyPieceTable = std::map<std::string, ModelMotion, std::less<>>;

// The neighbouring loaders the build calls; an absent one contributes nothing.
struct RenderWorldServices {
    std::function<Result<MapEnvironment>(AssetPack&, std::string_view map_name, const BspMap&, const MaterialTable&)>
        load_map_environment;
    std::function<Result<SkyPieceTable>(AssetPack&, const BspMap&, std::string_view map_name)> load_sky_pieces;
    std::function<Result<MapDecorations>(AssetPack&, const BspMap&, std::string_view map_name)> spawn_map_decorations;
    PortalServices portals;
    std::span<const LevelEntityFilter> level_modules;
    CampaignStartSpot campaign_start_spot;
    // The maps' own rules, filled by their areas and levels.
    std::span<const MapRenderRules> map_rules;
};

struct RenderWorld {
    std::vector<CameraPortal> camera_portals;
    BspMap map;
    CollisionWorld collision;
    MapEnvironment environment;
    std::vector<WorldBatch> batches;
    std::vector<WorldProgram> programs;
    std::vector<WorldProgram> distinct_programs;
    std::vector<std::string> fallback_images;
    std::vector<WorldBatch> sky_batches;
    std::optional<ModelMotion> sky_camera_motion;
    std::optional<Vec3> sky_origin;
    SharedTexture lightmap_atlas;
    std::optional<platform::Texture> sky_backdrop;
    EffectTextures effects;
    std::array<std::uint64_t, 4> draw_counters{};
    std::uint64_t first_decoration_batch = 0;
    Vec2 atlas_grid{8.0f, 1.0f};
    std::uint64_t triangle_count = 0;
    Quat sky_rotation = QUAT_IDENTITY;
    bool bounds_test = true;
    // The frame's dynamic lights reach the lit world surfaces (an effect frame is open, not fullbright).
    bool dynamic_lights = false;
    // Kept from frame to frame so that a frame allocates nothing.
    PassVisibility eye_pass;
    PassVisibility sky_pass;
    std::vector<std::pair<float, PassItem>> pass_order;
};

// RGBA texels of the atlas (1024 wide, rows x 128 high) and its row count.
struct LightmapAtlasImage {
    std::vector<std::uint8_t> rgba;
    std::uint32_t rows = 1;
};
Result<LightmapAtlasImage> build_lightmap_atlas_image(std::span<const std::uint8_t> lightmap_lump);

std::string first_surface_shader_name(const BspMap& map, std::uint64_t surface);
const Material* find_material_loosely(const Material* found, const MaterialTable& table, std::string_view name);
bool material_needs_own_batch(const Material& material);
std::uint64_t count_animated_batches(std::span<const WorldBatch> batches);

Result<RenderWorld> build_render_world(AssetPack& pack, platform::Gpu& gpu, std::string_view map_name, BspMap map,
                                       CollisionWorld collision, const RenderWorldServices& services);
// Reads, parses and builds the collision world, then the render world.
Result<RenderWorld> load_map_scene(AssetPack& pack, platform::Gpu& gpu, std::string_view map_name,
                                   std::uint8_t difficulty, const RenderWorldServices& services);

}  // namespace orr
