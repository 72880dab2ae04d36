// "FAKK" version 42 map file: record tables in, file bytes out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes.hpp"

namespace orr::fixturepack {

inline constexpr std::int32_t BSP_VERSION = 42;
inline constexpr std::size_t BSP_HEADER_SIZE = 172;
inline constexpr int BSP_LUMP_COUNT = 20;

enum BspLump : int {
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

inline constexpr std::uint32_t SURF_SKY = 0x4;
inline constexpr std::uint32_t SURF_NODRAW = 0x80;
inline constexpr std::uint32_t CONTENTS_SOLID = 1;
inline constexpr std::uint32_t CONTENTS_LAVA = 8;
inline constexpr std::uint32_t CONTENTS_SLIME = 16;
inline constexpr std::uint32_t CONTENTS_WATER = 32;

inline constexpr std::int32_t SURFACE_PLANAR = 1;
inline constexpr std::int32_t SURFACE_PATCH = 2;
inline constexpr std::int32_t SURFACE_SOUP = 3;

inline constexpr std::size_t LIGHTMAP_BYTES = 128 * 128 * 3;

using F3 = std::array<float, 3>;

struct BspShader {
    std::string name;  // at most 64 bytes
    std::uint32_t surface_flags = 0;
    std::uint32_t content_flags = 0;
};
struct BspPlane {
    F3 normal{};
    float dist = 0.0f;
};
struct BspDrawVertex {
    F3 position{};
    std::array<float, 2> st{};
    std::array<float, 2> lightmap_st{};
    F3 normal{};
    std::array<std::uint8_t, 4> color{255, 255, 255, 255};
};
struct BspSurfaceRecord {
    std::int32_t shader = 0;
    std::int32_t type = SURFACE_PLANAR;
    std::int32_t first_vertex = 0;
    std::int32_t vertex_count = 0;
    std::int32_t first_index = 0;
    std::int32_t index_count = 0;
    std::int32_t lightmap = -1;
    std::int32_t patch_width = 0;
    std::int32_t patch_height = 0;
};
struct BspBrushSide {
    std::int32_t plane = 0;
    std::int32_t shader = 0;
};
struct BspBrushRecord {
    std::int32_t first_side = 0;
    std::int32_t side_count = 0;
    std::int32_t shader = 0;
};
struct BspFogRecord {
    std::string name;
    std::int32_t brush = 0;
    std::int32_t visible_side = -1;
};
struct BspModelRecord {
    F3 mins{};
    F3 maxs{};
    std::int32_t first_surface = 0;
    std::int32_t surface_count = 0;
    std::int32_t first_brush = 0;
    std::int32_t brush_count = 0;
};
struct BspNode {
    std::int32_t plane = 0;
    std::int32_t front = 0;  // < 0: leaf -(c + 1)
    std::int32_t back = 0;
};
struct BspLeaf {
    std::int32_t cluster = -1;
    std::array<std::int32_t, 3> mins{};
    std::array<std::int32_t, 3> maxs{};
    std::int32_t first_leaf_surface = 0;
    std::int32_t leaf_surface_count = 0;
};

struct BspFile {
    std::vector<BspShader> shaders;
    std::vector<BspPlane> planes;
    Bytes lightmaps;  // 49,152 bytes each
    std::vector<BspSurfaceRecord> surfaces;
    std::vector<BspDrawVertex> vertices;
    std::vector<std::int32_t> indexes;
    std::vector<std::int32_t> leaf_surfaces;
    std::vector<BspLeaf> leaves;
    std::vector<BspNode> nodes;
    std::vector<BspBrushSide> brush_sides;
    std::vector<BspBrushRecord> brushes;
    std::vector<BspFogRecord> fogs;
    std::vector<BspModelRecord> models;
    std::string entities;
    Bytes visibility;  // i32 clusters, i32 bytes per row, rows
};

// Lumps follow the header in lump order, each 4-byte aligned; empty lumps are (0, 0).
// Refuses what the layout cannot hold (names over 64 bytes, counts past i32).
Result<Bytes> write_bsp(const BspFile& file);

// The visibility lump of `clusters` clusters where each sees only itself.
Bytes self_visibility(std::int32_t clusters);

}  // namespace orr::fixturepack
