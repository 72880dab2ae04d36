#include "bsp/tessellation.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

BspVertex point(float x, float y, float z) {
    BspVertex v;
    v.position = Vec3(x, y, z);
    v.texcoord = Vec2(x / 64.0f, y / 64.0f);
    v.normal = Vec3(0, 0, 1);
    v.color = {200, 100, 50, 255};
    return v;
}

// A patch of width x height control points on a grid 16 apart, first at vertex `first`.
BspMap patch_map(std::uint32_t width, std::uint32_t height, std::uint32_t first = 0) {
    BspMap map;
    map.vertices.resize(first);
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t col = 0; col < width; ++col)
            map.vertices.push_back(point(16.0f * col, 16.0f * row, static_cast<float>(row * col)));
    BspSurface s;
    s.surface_type = SURFACE_PATCH;
    s.first_vertex = first;
    s.vertex_count = width * height;
    s.patch_width = width;
    s.patch_height = height;
    map.surfaces.push_back(s);
    return map;
}

TEST(Tessellation, PatchSizesAndTriangleOrder) {
    struct Case {
        std::uint32_t width, height;
        std::size_t vertices, indexes;
    };
    const Case cases[] = {{3, 3, 25, 96}, {5, 3, 50, 192}, {3, 5, 50, 192}, {65, 65, 25600, 98304}};
    for (const auto& c : cases) {
        const BspMap map = patch_map(c.width, c.height);
        const SurfaceMesh mesh = tessellate_bsp_surface(map, map.surfaces[0]);
        EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.width << "x" << c.height;
        EXPECT_EQ(mesh.indexes.size(), c.indexes) << c.width << "x" << c.height;
        ASSERT_GE(mesh.indexes.size(), 6u);
        EXPECT_EQ(std::vector<std::uint16_t>(mesh.indexes.begin(), mesh.indexes.begin() + 6),
                  (std::vector<std::uint16_t>{0, 5, 1, 1, 5, 6}));
        EXPECT_EQ(mesh.indexes.back(), c.vertices - 1);
    }
    const BspMap wide = patch_map(5, 3);
    const SurfaceMesh mesh = tessellate_bsp_surface(wide, wide.surfaces[0]);
    EXPECT_EQ(std::vector<std::uint16_t>(mesh.indexes.begin() + 96, mesh.indexes.begin() + 99),
              (std::vector<std::uint16_t>{25, 30, 26}));
    // The second piece starts at control column 2, which is x = 32.
    EXPECT_EQ(mesh.vertices[25].position, Vec3(32, 0, 0));
    EXPECT_EQ(mesh.vertices[24].position, wide.vertices[2 * 5 + 2].position);
}

TEST(Tessellation, CornersExactAndCentreIsTheWeightedBlend) {
    const BspMap map = patch_map(3, 3, 4);
    const SurfaceMesh mesh = tessellate_bsp_surface(map, map.surfaces[0]);
    const auto& cp = map.vertices;
    EXPECT_EQ(mesh.vertices[0].position, cp[4].position);
    EXPECT_EQ(mesh.vertices[4].position, cp[4 + 2].position);
    EXPECT_EQ(mesh.vertices[20].position, cp[4 + 6].position);
    EXPECT_EQ(mesh.vertices[24].position, cp[4 + 8].position);
    EXPECT_EQ(mesh.vertices[0].texcoord, cp[4].texcoord);
    EXPECT_EQ(mesh.vertices[0].color, cp[4].color);

    // g = o = 2: weights 1/16 at the corners, 1/8 at the edges, 1/4 at the centre.
    const BspVertex& centre = mesh.vertices[12];
    EXPECT_FLOAT_EQ(centre.position.x, 16.0f);
    EXPECT_FLOAT_EQ(centre.position.y, 16.0f);
    // z = row * col: 0.25 * 1 + 0.125 * (2 + 2) + 0.0625 * 4 = 1.
    EXPECT_FLOAT_EQ(centre.position.z, 1.0f);
    EXPECT_EQ(centre.color, (std::array<std::uint8_t, 4>{200, 100, 50, 255}));
    EXPECT_EQ(centre.normal, Vec3(0, 0, 1));
}

TEST(Tessellation, CancellingNormalsGiveZeroAndColoursTruncate) {
    BspMap map = patch_map(3, 3);
    // Column 1 normals point down, columns 0 and 2 up: at s = 0.5 the sum is 0.5 - 0.5 = 0.
    for (int row = 0; row < 3; ++row) {
        map.vertices[row * 3 + 0].normal = Vec3(0, 0, 1);
        map.vertices[row * 3 + 1].normal = Vec3(0, 0, -1);
        map.vertices[row * 3 + 2].normal = Vec3(0, 0, 1);
    }
    map.vertices[0].color = {255, 0, 1, 0};
    map.vertices[1].color = {255, 0, 0, 0};
    const SurfaceMesh mesh = tessellate_bsp_surface(map, map.surfaces[0]);
    EXPECT_EQ(mesh.vertices[2].normal, Vec3(0.0f));  // g = 0, o = 2
    EXPECT_EQ(mesh.vertices[1].normal, Vec3(0, 0, 1));
    // g = 0, o = 1: s = 0.25, weights 0.5625, 0.375, 0.0625 along the first row.
    // 255 * 0.5625 + 255 * 0.375 + 200 * 0.0625 = 251.5625; 1 * 0.5625 + 50 * 0.0625 = 3.6875.
    EXPECT_EQ(mesh.vertices[1].color[0], 251);
    EXPECT_EQ(mesh.vertices[1].color[2], 3);
}

TEST(Tessellation, OtherSurfacesCopyTheirRanges) {
    BspMap map;
    for (int i = 0; i < 14; ++i) map.vertices.push_back(point(static_cast<float>(i), 0, 0));
    map.indexes = {7, 7, 7, 0, 1, 2};
    BspSurface soup;
    soup.surface_type = SURFACE_TRIANGLE_SOUP;
    soup.first_vertex = 10;
    soup.vertex_count = 3;
    soup.first_index = 3;
    soup.index_count = 3;
    SurfaceMesh mesh = tessellate_bsp_surface(map, soup);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[0].position, Vec3(10, 0, 0));
    EXPECT_EQ(mesh.vertices[2].position, Vec3(12, 0, 0));
    EXPECT_EQ(mesh.indexes, (std::vector<std::uint16_t>{0, 1, 2}));

    BspSurface flare;
    flare.surface_type = SURFACE_FLARE;
    flare.first_vertex = 13;
    flare.vertex_count = 1;
    mesh = tessellate_bsp_surface(map, flare);
    EXPECT_EQ(mesh.vertices.size(), 1u);
    EXPECT_TRUE(mesh.indexes.empty());
}

}  // namespace
}  // namespace orr
