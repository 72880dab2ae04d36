#include "bsp/bsp_map.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "bsp_builder.hpp"
#include "core/text.hpp"
#include <fmt/format.h>

namespace orr {
namespace {

using namespace orr::test;

Result<BspMap> parse(const BspBuilder& b) {
    const auto bytes = b.bytes();
    return parse_bsp_map(bytes);
}

// The decoder's own wording is not ours to pin.
std::string validate_utf8_message(std::string_view text) { return validate_utf8(text).error().full(); }

TEST(BspMap, MinimalMapParses) {
    auto map = parse(minimal_map());
    ASSERT_TRUE(map) << map.error().full();
    ASSERT_EQ(map->shaders.size(), 1u);
    EXPECT_EQ(map->shaders[0].name, "textures/test/wall");
    EXPECT_EQ(map->shaders[0].content_flags, 1u);
    EXPECT_EQ(map->vertices.size(), 3u);
    EXPECT_EQ(map->vertices[1].position, Vec3(64, 0, 0));
    EXPECT_EQ(map->indexes, (std::vector<std::uint32_t>{0, 1, 2}));
    ASSERT_EQ(map->surfaces.size(), 1u);
    EXPECT_EQ(map->surfaces[0].surface_type, 3);
    EXPECT_EQ(map->surfaces[0].lightmap, -1);
    ASSERT_EQ(map->brushes.size(), 1u);
    EXPECT_EQ(map->brushes[0].side_end, 6u);
    EXPECT_EQ(map->brush_side_planes, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(map->models.size(), 1u);
    EXPECT_EQ(map->world_model.maxs, Vec3(64, 64, 64));
    EXPECT_EQ(map->world_model.surface_end, 1u);
    ASSERT_EQ(map->entities.size(), 2u);
    EXPECT_EQ(map->entities[1].at("origin"), "8 8 8");
    EXPECT_EQ(map->visibility.cluster_count, 2u);
    EXPECT_EQ(map->visibility.leaves.size(), 2u);
    EXPECT_EQ(map->difficulty, 1);
}

TEST(BspMap, NormalisesPlanesAndVertexNormals) {
    auto b = minimal_map();
    b.lumps[1].clear();
    b.add(1, plane_record(0, 0, 1.019f, 10.19f));
    for (int i = 0; i < 5; ++i) b.add(1, plane_record(1, 0, 0, 0));
    b.lumps[4].clear();
    b.add(4, vertex_record({.normal = {0, 0, 0}}));
    b.add(4, vertex_record({.normal = {0, 3, 4}, .color = {1, 2, 3, 4}}));
    b.add(4, vertex_record({.normal = {0, 0, 2}}));
    auto map = parse(b);
    ASSERT_TRUE(map) << map.error().full();
    EXPECT_FLOAT_EQ(map->planes[0].normal.z, 1.0f);
    EXPECT_FLOAT_EQ(map->planes[0].distance, 10.0f);
    EXPECT_EQ(map->vertices[0].normal, Vec3(0.0f));
    EXPECT_FLOAT_EQ(map->vertices[1].normal.y, 0.6f);
    EXPECT_FLOAT_EQ(map->vertices[1].normal.z, 0.8f);
    EXPECT_EQ(map->vertices[1].color, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(map->vertices[2].normal, Vec3(0, 0, 1));
}

// The stored normal is the file's normal times the reciprocal of its length, or zero when that
// reciprocal is not a positive finite number; compared bit for bit, so a sign of zero counts.
TEST(BspMap, NormalisesEveryVertexNormalAlike) {
    const std::vector<std::array<float, 3>> normals = {
        {0, 0, 1},      {0, 3, 4},     {0, 0, 0},       {-0.0f, 0, -0.0f}, {-1e20f, 0, 0},  {1e-20f, 0, 0},
        {1, 1, 1},      {-2, -3, -6},  {0.3f, 0.4f, 0.5f}, {1e19f, 1e19f, 0}, {-2e19f, 0, 0}, {0.999f, 0.01f, -0.02f},
    };
    auto b = minimal_map();
    b.lumps[4].clear();
    // Past one block of 256 and not a multiple of 4, so that every path of the conversion runs.
    constexpr std::size_t COUNT = 263;
    for (std::size_t i = 0; i < COUNT; ++i) b.add(4, vertex_record({.normal = normals[i % normals.size()]}));
    auto map = parse(b);
    ASSERT_TRUE(map) << map.error().full();
    ASSERT_EQ(map->vertices.size(), COUNT);
    for (std::size_t i = 0; i < COUNT; ++i) {
        const auto& n = normals[i % normals.size()];
        const float inverse = 1.0f / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const bool kept = inverse > 0.0f && std::isfinite(inverse);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(map->vertices[i].normal[axis]),
                      std::bit_cast<std::uint32_t>(kept ? n[axis] * inverse : 0.0f))
                << "vertex " << i << " axis " << axis;
    }
}

TEST(BspMap, AcceptedEdgeCases) {
    struct Case {
        std::string what;
        std::function<void(BspBuilder&)> change;
    };
    const float inf = std::numeric_limits<float>::infinity();
    (void)inf;
    const Case cases[] = {
        {"empty lump at offset 0", [](BspBuilder& b) { b.table_override[6] = {{0, 0}}; }},
        {"empty lump anywhere inside the file", [](BspBuilder& b) { b.table_override[16] = {{200, 0}}; }},
        {"touching lumps", [](BspBuilder&) {}},
        {"shader name of 64 bytes without NUL", [](BspBuilder& b) { b.lumps[0] = shader_record(std::string(64, 'a')); }},
        {"type 3 with 6 indexes over 4 vertices",
         [](BspBuilder& b) {
             b.add(4, vertex_record({}));
             b.lumps[5] = ints_record({0, 1, 2, 3, 2, 1});
             b.lumps[3] = surface_record({.vertex_count = 4, .index_count = 6});
         }},
        {"59999 vertices",
         [](BspBuilder& b) {
             b.lumps[4].clear();
             for (int i = 0; i < 59999; ++i) b.add(4, vertex_record({}));
             b.lumps[3] = surface_record({.vertex_count = 59999});
         }},
        {"3 x 5 patch with 15 points",
         [](BspBuilder& b) {
             for (int i = 0; i < 12; ++i) b.add(4, vertex_record({}));
             b.lumps[3] = surface_record({.type = 2, .vertex_count = 15, .index_count = 0, .width = 3, .height = 5});
         }},
        {"flare with any counts", [](BspBuilder& b) { b.lumps[3] = surface_record({.type = 4, .index_count = 1}); }},
        {"negative surface type", [](BspBuilder& b) { b.lumps[3] = surface_record({.type = -7, .index_count = 1}); }},
        {"lightmap index below count",
         [](BspBuilder& b) {
             b.lumps[2].assign(2 * LIGHTMAP_BYTES, 7);
             b.lumps[3] = surface_record({.lightmap = 1});
         }},
        {"brush of 256 sides",
         [](BspBuilder& b) {
             for (int i = 0; i < 250; ++i) b.add(10, ints_record({0, 0}));
             b.lumps[11] = ints_record({0, 256, 0});
         }},
        {"fog without visible side", [](BspBuilder& b) { b.lumps[12] = fog_record("Textures/FOG", 0, -1); }},
        {"fog on the last side", [](BspBuilder& b) { b.lumps[12] = fog_record("f", 0, 5); }},
        {"entities followed by NUL bytes", [](BspBuilder& b) { b.lumps[14].insert(b.lumps[14].end(), 9, 0); }},
        {"no visibility lump", [](BspBuilder& b) { b.lumps[15].clear(); }},
    };
    for (const auto& c : cases) {
        auto b = minimal_map();
        c.change(b);
        auto map = parse(b);
        EXPECT_TRUE(map) << c.what << ": " << map.error().full();
    }
}

TEST(BspMap, KeepsWhatTheEdgeCasesPromise) {
    auto b = minimal_map();
    b.lumps[12] = fog_record("Textures/FOG_\xC3\x84", 0, -1);
    b.lumps[14].insert(b.lumps[14].end(), 9, 0);
    b.lumps[2].assign(2 * LIGHTMAP_BYTES, 7);
    auto map = parse(b);
    ASSERT_TRUE(map) << map.error().full();
    ASSERT_EQ(map->fogs.size(), 1u);
    EXPECT_EQ(map->fogs[0].shader, "textures/fog_\xC3\x84");
    EXPECT_EQ(map->entities.size(), 2u);
    EXPECT_EQ(map->lightmap_data.size(), 2 * LIGHTMAP_BYTES);
}

struct FailCase {
    std::string what;
    std::function<void(BspBuilder&)> change;
    std::string message;
};

void expect_failures(const std::vector<FailCase>& cases) {
    for (const auto& c : cases) {
        auto b = minimal_map();
        c.change(b);
        auto map = parse(b);
        ASSERT_FALSE(map) << c.what;
        EXPECT_EQ(map.error().full(), c.message) << c.what;
    }
}

TEST(BspMap, HeaderAndLumpTableFailures) {
    const auto size = static_cast<std::int32_t>(minimal_map().bytes().size());
    expect_failures({
        {"bad magic", [](BspBuilder& b) { b.magic = "IBSP"; }, "Expected an Zurod FAKK BSP"},
        {"wrong version", [](BspBuilder& b) { b.version = 46; }, "Unsupported FAKK BSP version (expected 42)"},
        {"negative offset", [](BspBuilder& b) { b.table_override[17] = {{-1, 0}}; }, "Negative BSP count or offset"},
        {"negative length", [](BspBuilder& b) { b.table_override[6] = {{200, -4}}; }, "Negative BSP count or offset"},
        {"lump past the end", [=](BspBuilder& b) { b.table_override[16] = {{size - 2, 4}}; },
         fmt::format("BSP range {}..{} exceeds {}", size - 2, size + 2, size)},
        {"huge lump", [=](BspBuilder& b) { b.table_override[16] = {{0x7FFFFFFF, 0x7FFFFFFF}}; },
         fmt::format("BSP range 2147483647..4294967294 exceeds {}", size)},
        {"lump over the header", [](BspBuilder& b) { b.table_override[6] = {{100, 4}}; }, "Lump overlaps header"},
        {"one byte of overlap", [](BspBuilder& b) { b.table_override[16] = {{172 + 75, 2}}; }, "Overlapping BSP lumps"},
    });
    for (std::size_t n : {0, 4, 171}) {
        std::vector<std::uint8_t> bytes = minimal_map().bytes();
        bytes.resize(n);
        auto map = parse_bsp_map(bytes);
        ASSERT_FALSE(map);
        EXPECT_EQ(map.error().full(), "Truncated FAKK BSP header");
    }
}

TEST(BspMap, HeaderOnlyFileLacksWorldModel) {
    BspBuilder b;
    auto bytes = b.bytes();
    ASSERT_EQ(bytes.size(), 172u);
    auto map = parse_bsp_map(bytes);
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error().full(), "Missing world model");
}

TEST(BspMap, RecordFailures) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    expect_failures({
        {"shader lump size", [](BspBuilder& b) { b.lumps[0].push_back(0); }, "Lump length 77 is not a multiple of 76"},
        {"shader name not UTF-8", [](BspBuilder& b) { b.lumps[0] = shader_record("bad\xFF"); },
         std::string(validate_utf8_message("bad\xFF"))},
        {"vertex lump size", [](BspBuilder& b) { b.lumps[4].resize(130); }, "Lump length 130 is not a multiple of 44"},
        {"infinite position", [=](BspBuilder& b) { b.lumps[4] = vertex_record({.position = {0, inf, 0}}); },
         "Non-finite BSP coordinate"},
        {"NaN normal", [=](BspBuilder& b) { b.lumps[4] = vertex_record({.normal = {nan, 0, 0}}); }, "Non-finite BSP coordinate"},
        {"NaN lightmap coordinate", [=](BspBuilder& b) { b.lumps[4] = vertex_record({.lightmap = {0, nan}}); },
         "Non-finite BSP coordinate"},
        {"negative index", [](BspBuilder& b) { b.lumps[5] = ints_record({0, -1, 2}); }, "Negative BSP count or offset"},
        {"index lump size", [](BspBuilder& b) { b.lumps[5].push_back(0); }, "Lump length 13 is not a multiple of 4"},
        {"lightmap lump size", [](BspBuilder& b) { b.lumps[2].assign(LIGHTMAP_BYTES * 9 + 100, 0); }, "Invalid lightmap lump"},
        {"surface lump size", [](BspBuilder& b) { b.lumps[3].resize(100); }, "Lump length 100 is not a multiple of 108"},
        {"negative shader", [](BspBuilder& b) { b.lumps[3] = surface_record({.shader = -1}); }, "Negative BSP count or offset"},
        {"negative patch width on a soup", [](BspBuilder& b) { b.lumps[3] = surface_record({.width = -1}); },
         "Negative BSP count or offset"},
        {"shader out of range", [](BspBuilder& b) { b.lumps[3] = surface_record({.shader = 1}); }, "Invalid shader index"},
        {"60000 vertices", [](BspBuilder& b) { b.lumps[3] = surface_record({.vertex_count = 60000}); },
         "Surface exceeds viewer mesh capacity"},
        {"180000 indexes", [](BspBuilder& b) { b.lumps[3] = surface_record({.index_count = 180000}); },
         "Surface exceeds viewer mesh capacity"},
        {"vertex range", [](BspBuilder& b) { b.lumps[3] = surface_record({.first_vertex = 1}); }, "BSP range 1..4 exceeds 3"},
        {"index range", [](BspBuilder& b) { b.lumps[3] = surface_record({.first_index = 2147483647}); },
         "BSP range 2147483647..2147483650 exceeds 3"},
        {"index equal to vertex count", [](BspBuilder& b) { b.lumps[5] = ints_record({0, 3, 2}); },
         "Invalid surface-relative vertex index"},
        {"lightmap without lightmaps", [](BspBuilder& b) { b.lumps[3] = surface_record({.lightmap = 0}); },
         "Invalid lightmap index"},
        {"incomplete triangle", [](BspBuilder& b) { b.lumps[3] = surface_record({.type = 1, .index_count = 2}); },
         "Incomplete surface triangle"},
        {"patch width 2", [](BspBuilder& b) { b.lumps[3] = surface_record({.type = 2, .index_count = 0, .width = 2, .height = 3}); },
         "Invalid quadratic patch dimensions"},
        {"patch height 67",
         [](BspBuilder& b) { b.lumps[3] = surface_record({.type = 2, .index_count = 0, .width = 3, .height = 67}); },
         "Invalid quadratic patch dimensions"},
        {"patch point count",
         [](BspBuilder& b) { b.lumps[3] = surface_record({.type = 2, .index_count = 0, .width = 3, .height = 3}); },
         "Patch control point count mismatch"},
        {"plane lump size", [](BspBuilder& b) { b.lumps[1].resize(20); }, "Lump length 20 is not a multiple of 16"},
        {"NaN plane distance", [=](BspBuilder& b) { b.lumps[1] = plane_record(1, 0, 0, nan); }, "Non-finite BSP coordinate"},
        {"plane normal 1.03", [](BspBuilder& b) { b.lumps[1] = plane_record(0, 1.03f, 0, 0); }, "Invalid collision plane normal"},
        {"brush side lump size", [](BspBuilder& b) { b.lumps[10].resize(12); }, "Lump length 12 is not a multiple of 8"},
        {"brush side plane", [](BspBuilder& b) { b.lumps[10] = ints_record({6, 0}); }, "Invalid brush side plane"},
        {"negative brush side plane", [](BspBuilder& b) { b.lumps[10] = ints_record({-1, 0}); }, "Negative BSP count or offset"},
        {"brush side material", [](BspBuilder& b) { b.lumps[10] = ints_record({0, 1}); }, "Invalid brush side material"},
        {"brush material", [](BspBuilder& b) { b.lumps[11] = ints_record({0, 6, 1}); }, "Invalid brush material"},
        {"negative brush side count", [](BspBuilder& b) { b.lumps[11] = ints_record({0, -6, 0}); }, "Negative BSP count or offset"},
        {"brush side range", [](BspBuilder& b) { b.lumps[11] = ints_record({1, 6, 0}); }, "BSP range 1..7 exceeds 6"},
        {"brush of 3 sides", [](BspBuilder& b) { b.lumps[11] = ints_record({0, 3, 0}); }, "Invalid convex brush side count"},
        {"model lump size", [](BspBuilder& b) { b.lumps[13].resize(44); }, "Lump length 44 is not a multiple of 40"},
        {"no models", [](BspBuilder& b) { b.lumps[13].clear(); }, "Missing world model"},
        {"inverted model", [](BspBuilder& b) { b.lumps[13] = model_record({0, 0, 5}, {64, 64, 4}, 0, 1, 0, 1); },
         "Inverted model bounds"},
        {"infinite model bound", [=](BspBuilder& b) { b.lumps[13] = model_record({0, 0, 0}, {inf, 1, 1}, 0, 1, 0, 1); },
         "Non-finite BSP coordinate"},
        {"model surfaces", [](BspBuilder& b) { b.lumps[13] = model_record({0, 0, 0}, {1, 1, 1}, 0, 2, 0, 1); },
         "BSP range 0..2 exceeds 1"},
        {"model brushes", [](BspBuilder& b) { b.lumps[13] = model_record({0, 0, 0}, {1, 1, 1}, 0, 1, 1, 1); },
         "BSP range 1..2 exceeds 1"},
        {"fog brush", [](BspBuilder& b) { b.lumps[12] = fog_record("f", 1, -1); }, "Invalid fog brush"},
        {"fog side -2", [](BspBuilder& b) { b.lumps[12] = fog_record("f", 0, -2); }, "Invalid fog side"},
        {"fog side past brush", [](BspBuilder& b) { b.lumps[12] = fog_record("f", 0, 6); }, "Invalid fog side"},
        {"fog lump size", [](BspBuilder& b) { b.lumps[12].resize(70); }, "Lump length 70 is not a multiple of 72"},
        {"bad entity text", [](BspBuilder& b) { b.text(14, "{ \"classname\" }"); }, "Missing entity value"},
        {"entity text not UTF-8", [](BspBuilder& b) { b.text(14, "{ \"a\" \"\xC0\xAF\" }"); },
         std::string(validate_utf8_message("{ \"a\" \"\xC0\xAF\" }"))},
        {"bad visibility", [](BspBuilder& b) { b.lumps[15].resize(9); }, "Invalid PVS dimensions"},
    });
}

// Several faults at once: the first record in the file, and within a record the first field
// read, decides the message.
TEST(BspMap, FirstFaultDecides) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto two = [](std::vector<std::uint8_t> first, const std::vector<std::uint8_t>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // A lump of `count` vertices of which the one at `at` is `bad`.
    auto vertices_with_fault_at = [](std::size_t at, TestVertex bad, std::size_t count = 400) {
        return [=](BspBuilder& b) {
            b.lumps[4].clear();
            for (std::size_t i = 0; i < count; ++i) b.add(4, vertex_record(i == at ? bad : TestVertex{}));
        };
    };
    const TestVertex nan_lightmap{.lightmap = {0, nan}};
    expect_failures({
        {"first vertex", vertices_with_fault_at(0, nan_lightmap), "Non-finite BSP coordinate"},
        {"position", vertices_with_fault_at(1, {.position = {0, 0, -inf}}), "Non-finite BSP coordinate"},
        {"texture coordinate", vertices_with_fault_at(2, {.texcoord = {inf, 0}}), "Non-finite BSP coordinate"},
        {"normal", vertices_with_fault_at(3, {.normal = {0, nan, 1}}), "Non-finite BSP coordinate"},
        {"last vertex of a block", vertices_with_fault_at(255, nan_lightmap), "Non-finite BSP coordinate"},
        {"first vertex of the next block", vertices_with_fault_at(256, nan_lightmap), "Non-finite BSP coordinate"},
        {"last vertex", vertices_with_fault_at(399, nan_lightmap), "Non-finite BSP coordinate"},
        {"vertex after the last four", vertices_with_fault_at(258, {.position = {nan, 0, 0}}, 259),
         "Non-finite BSP coordinate"},
        {"negative index after the first",
         [](BspBuilder& b) { b.lumps[5] = ints_record({0, 1, 2, 0, 1, 2, 0, INT32_MIN}); }, "Negative BSP count or offset"},
        {"bad shader, then a negative surface",
         [&](BspBuilder& b) { b.lumps[3] = two(surface_record({.shader = 1}), surface_record({.first_vertex = -1})); },
         "Invalid shader index"},
        {"negative patch height, then a bad shader",
         [&](BspBuilder& b) { b.lumps[3] = two(surface_record({.height = -1}), surface_record({.shader = 1})); },
         "Negative BSP count or offset"},
        {"good surface, then a bad one",
         [&](BspBuilder& b) { b.lumps[3] = two(surface_record({}), surface_record({.type = 1, .index_count = 2})); },
         "Incomplete surface triangle"},
        {"bad shader and too many vertices", [](BspBuilder& b) { b.lumps[3] = surface_record({.shader = 1, .vertex_count = 60000}); },
         "Invalid shader index"},
        {"negative width and a bad shader", [](BspBuilder& b) { b.lumps[3] = surface_record({.shader = 1, .width = -1}); },
         "Negative BSP count or offset"},
        {"vertex range and a bad lightmap", [](BspBuilder& b) { b.lumps[3] = surface_record({.first_vertex = 1, .lightmap = 0}); },
         "BSP range 1..4 exceeds 3"},
        {"vertex index and a bad lightmap",
         [](BspBuilder& b) {
             b.lumps[5] = ints_record({0, 3, 2});
             b.lumps[3] = surface_record({.lightmap = 0});
         },
         "Invalid surface-relative vertex index"},
        {"long plane normal, then a NaN",
         [&](BspBuilder& b) { b.lumps[1] = two(plane_record(0, 1.03f, 0, 0), plane_record(1, 0, 0, nan)); },
         "Invalid collision plane normal"},
        {"NaN, then a long plane normal",
         [&](BspBuilder& b) { b.lumps[1] = two(plane_record(1, 0, 0, nan), plane_record(0, 1.03f, 0, 0)); },
         "Non-finite BSP coordinate"},
        {"bad side material, then a negative plane",
         [&](BspBuilder& b) { b.lumps[10] = two(ints_record({0, 1}), ints_record({-1, 0})); }, "Invalid brush side material"},
        {"bad side plane and a negative material", [](BspBuilder& b) { b.lumps[10] = ints_record({6, -1}); },
         "Invalid brush side plane"},
        {"three sides, then a bad material",
         [&](BspBuilder& b) { b.lumps[11] = two(ints_record({0, 3, 0}), ints_record({0, 6, 1})); },
         "Invalid convex brush side count"},
        {"bad brush material and a bad range", [](BspBuilder& b) { b.lumps[11] = ints_record({1, 6, 1}); },
         "Invalid brush material"},
        {"brush side range and three sides", [](BspBuilder& b) { b.lumps[11] = ints_record({4, 3, 0}); },
         "BSP range 4..7 exceeds 6"},
        {"inverted model, then a NaN bound",
         [&](BspBuilder& b) {
             b.lumps[13] = two(model_record({0, 0, 5}, {64, 64, 4}, 0, 1, 0, 1), model_record({0, 0, 0}, {nan, 1, 1}, 0, 1, 0, 1));
         },
         "Inverted model bounds"},
        {"inverted model with bad ranges", [](BspBuilder& b) { b.lumps[13] = model_record({0, 0, 5}, {64, 64, 4}, 0, 2, -1, 1); },
         "Inverted model bounds"},
        {"surface range before a negative brush", [](BspBuilder& b) { b.lumps[13] = model_record({0, 0, 0}, {1, 1, 1}, 0, 2, -1, 1); },
         "BSP range 0..2 exceeds 1"},
        {"bad fog side, then a bad fog brush",
         [&](BspBuilder& b) { b.lumps[12] = two(fog_record("f", 0, -2), fog_record("f", 1, -1)); }, "Invalid fog side"},
    });
}

TEST(BspMap, RecordReaders) {
    const std::vector<std::uint8_t> record = Record().i32(-5).i32(7).f32(1).f32(2).f32(std::nanf("")).bytes;
    EXPECT_EQ(read_bsp_i32(record, 4).value(), 7u);
    EXPECT_EQ(read_bsp_i32(record, 0).error().full(), "Negative BSP count or offset");
    EXPECT_EQ(read_bsp_i32(record, 18).error().full(), "Truncated BSP field");
    EXPECT_EQ(read_bsp_i32(record, 100).error().full(), "Truncated BSP field");
    EXPECT_EQ(read_bsp_vec3(record, 12).error().full(), "Truncated BSP field");
    EXPECT_EQ(read_bsp_vec3(record, 8).error().full(), "Non-finite BSP coordinate");
    EXPECT_EQ(check_bsp_range(UINT64_MAX, 1, 10).error().full(), "BSP range overflow");
    EXPECT_EQ(check_bsp_range(3, 4, 6).error().full(), "BSP range 3..7 exceeds 6");
    auto range = check_bsp_range(2, 4, 6);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, 2u);
    EXPECT_EQ(range->end, 6u);
    EXPECT_EQ(lump_records(std::span(record).first(7), 4).error().full(), "Lump length 7 is not a multiple of 4");
}

}  // namespace
}  // namespace orr
