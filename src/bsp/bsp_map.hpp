// A parsed FAKK version 42 map. The parser validates every field and every
// cross-reference, so later users index the tables without testing again.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_pack.hpp"
#include "bsp/entity_text.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "visibility/bsp_plane.hpp"
#include "visibility/visibility.hpp"

namespace orr {

inline constexpr std::size_t BSP_HEADER_SIZE = 172;
inline constexpr std::size_t BSP_LUMP_COUNT = 20;
inline constexpr std::size_t LIGHTMAP_BYTES = 49'152;
inline constexpr std::uint32_t MAX_SURFACE_VERTICES = 59'999;
inline constexpr std::uint32_t MAX_SURFACE_INDEXES = 179'999;

enum BspLump : std::size_t {
    LUMP_SHADERS = 0,
    LUMP_PLANES = 1,
    LUMP_LIGHTMAPS = 2,
    LUMP_SURFACES = 3,
    LUMP_VERTICES = 4,
    LUMP_INDEXES = 5,
    LUMP_LEAF_SURFACES = 7,
    LUMP_LEAVES = 8,
    LUMP_NODES = 9,
    LUMP_BRUSH_SIDES = 10,
    LUMP_BRUSHES = 11,
    LUMP_FOGS = 12,
    LUMP_MODELS = 13,
    LUMP_ENTITIES = 14,
    LUMP_VISIBILITY = 15,
};

inline constexpr std::int32_t SURFACE_PLANAR = 1;
inline constexpr std::int32_t SURFACE_PATCH = 2;
inline constexpr std::int32_t SURFACE_TRIANGLE_SOUP = 3;
inline constexpr std::int32_t SURFACE_FLARE = 4;

struct BspShader {
    std::string name;
    std::uint32_t surface_flags = 0;
    std::uint32_t content_flags = 0;
};

struct BspSurface {
    std::uint32_t shader = 0;
    std::int32_t surface_type = 0;
    std::uint32_t first_vertex = 0;
    std::uint32_t vertex_count = 0;
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
    std::int32_t lightmap = -1;  // negative: none
    std::uint32_t patch_width = 0;
    std::uint32_t patch_height = 0;
};

struct BspVertex {
    Vec3 position = Vec3(0.0f);
    Vec2 texcoord = Vec2(0.0f);
    Vec2 lightmap_coord = Vec2(0.0f);
    Vec3 normal = Vec3(0.0f);  // unit length or zero
    std::array<std::uint8_t, 4> color{};
};

struct BspBrush {
    std::uint32_t first_side = 0;
    std::uint32_t side_end = 0;  // exclusive
    std::uint32_t shader = 0;
};

struct BspModel {
    Vec3 mins = Vec3(0.0f);
    Vec3 maxs = Vec3(0.0f);
    std::uint32_t first_surface = 0;
    std::uint32_t surface_end = 0;  // exclusive
    std::uint32_t first_brush = 0;
    std::uint32_t brush_end = 0;  // exclusive
};

struct BspFog {
    std::string shader;  // ASCII lower case
    std::uint32_t brush = 0;
};

struct BspMap {
    std::vector<BspShader> shaders;
    std::vector<BspPlane> planes;
    std::vector<std::uint8_t> lightmap_data;
    std::vector<BspSurface> surfaces;
    std::vector<BspVertex> vertices;
    std::vector<std::uint32_t> indexes;
    std::vector<std::uint32_t> brush_side_planes;
    std::vector<BspBrush> brushes;
    std::vector<BspModel> models;
    BspModel world_model;
    std::vector<BspFog> fogs;
    std::vector<MapEntity> entities;
    Visibility visibility;
    std::uint8_t difficulty = 1;  // 0 to 3; the map loader sets it
};

// Keeps no reference to the bytes.
Result<BspMap> parse_bsp_map(std::span<const std::uint8_t> bytes);

// Reads "maps/{map_name}.bsp" from the pack and parses it; the name only
// becomes a pack key, never a file path.
Result<BspMap> read_bsp_map(AssetPack& pack, std::string_view map_name);

// Record readers of the parser.
Result<std::uint32_t> read_bsp_i32(std::span<const std::uint8_t> record, std::size_t offset);
Result<Vec3> read_bsp_vec3(std::span<const std::uint8_t> record, std::size_t offset);
struct BspRange {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
};
Result<BspRange> check_bsp_range(std::uint64_t first, std::uint64_t count, std::uint64_t table_size);
Result<std::size_t> lump_records(std::span<const std::uint8_t> lump, std::size_t record_size);

}  // namespace orr
