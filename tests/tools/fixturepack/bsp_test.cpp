#include <gtest/gtest.h>

#include "bsp_check.hpp"
#include "fixturepack/bsp.hpp"
#include "fixturepack/map_builder.hpp"
#include "le.hpp"

namespace orr::fixturepack {
namespace {

using test::Le;
using test::slice;

TEST(BspWriter, MinimalFileHeaderAndLumpTableGolden) {
    BspFile f;
    f.shaders.push_back({"textures/test/wall", 0, 1});
    f.surfaces.push_back({.shader = 0, .type = 1, .first_vertex = 0, .vertex_count = 3, .first_index = 0, .index_count = 3});
    for (int i = 0; i < 3; ++i) {
        BspDrawVertex v;
        v.position = {float(i == 1) * 64, float(i == 2) * 64, 0};
        v.normal = {0, 0, 1};
        f.vertices.push_back(v);
    }
    f.indexes = {0, 1, 2};
    f.models.push_back({{0, 0, 0}, {64, 64, 0}, 0, 1, 0, 0});
    f.entities = "{\n\"classname\" \"worldspawn\"\n}\n";  // 29 bytes
    auto out = write_bsp(f);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 540u + 29u);

    Le h;
    h.s("FAKK", 4).i(42).i(0);
    const std::pair<int, int> lumps[20] = {{172, 76}, {0, 0},   {0, 0},  {248, 108}, {356, 132}, {488, 12}, {0, 0},
                                           {0, 0},    {0, 0},   {0, 0},  {0, 0},     {0, 0},     {0, 0},    {500, 40},
                                           {540, 29}, {0, 0},   {0, 0},  {0, 0},     {0, 0},     {0, 0}};
    for (auto [o, l] : lumps) h.i(o).i(l);
    EXPECT_EQ(slice(*out, 0, 172), h.b);

    Le shader;
    shader.s("textures/test/wall", 64).i(0).i(1).i(0);
    EXPECT_EQ(slice(*out, 172, 76), shader.b);

    Le surface;
    surface.i(0).i(0).i(1).i(0).i(3).i(0).i(3).i(-1).z(64).i(0).i(0).i(0);
    EXPECT_EQ(slice(*out, 248, 108), surface.b);

    Le vertex1;  // position, st, lightmap st, normal, colour
    vertex1.f(64).f(0).f(0).f(0).f(0).f(0).f(0).f(0).f(0).f(1).i(-1);
    EXPECT_EQ(slice(*out, 356 + 44, 44), vertex1.b);

    Le model;
    model.f(0).f(0).f(0).f(64).f(64).f(0).i(0).i(1).i(0).i(0);
    EXPECT_EQ(slice(*out, 500, 40), model.b);
    EXPECT_EQ(test::check_bsp_structure(*out), "");
}

TEST(BspWriter, RefusesWhatTheLayoutCannotHold) {
    BspFile f;
    f.shaders.push_back({std::string(65, 'a'), 0, 0});
    EXPECT_FALSE(write_bsp(f));
    BspFile g;
    g.lightmaps.resize(100);
    EXPECT_FALSE(write_bsp(g));
}

TEST(BspWriter, SelfVisibilityRows) {
    EXPECT_EQ(self_visibility(1), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0x01}));
    const Bytes nine = self_visibility(9);
    ASSERT_EQ(nine.size(), 8u + 9u * 2u);
    EXPECT_EQ(nine[4], 2);
    EXPECT_EQ(nine[8 + 2 * 8 + 1], 0x01);  // cluster 8 sees itself: byte 1, bit 0
    EXPECT_EQ(nine[8 + 2 * 3], 0x08);
}

// One nodraw box: brush, sides and planes written out by hand.
TEST(MapBuilder, OneBoxBrushGolden) {
    MapBuilder b;
    const int sh = b.add_shader({"textures/fx/clip", SURF_NODRAW, CONTENTS_SOLID}).value();
    ASSERT_TRUE(b.add_brush(0, make_box({-16, -8, 0}, {16, 8, 32}, sh).value()));
    b.set_entities("{\n\"classname\" \"worldspawn\"\n}\n");
    auto file = b.build();
    ASSERT_TRUE(file);
    auto out = write_bsp(*file);
    ASSERT_TRUE(out);

    Le lumps;
    const std::pair<int, int> table[20] = {{172, 76}, {248, 96},  {0, 0},   {0, 0},   {0, 0},  {0, 0},   {0, 0},
                                           {0, 0},    {344, 48},  {392, 36}, {428, 48}, {476, 12}, {0, 0}, {488, 40},
                                           {528, 29}, {560, 9},   {0, 0},   {0, 0},   {0, 0},  {0, 0}};
    for (auto [o, l] : table) lumps.i(o).i(l);
    EXPECT_EQ(slice(*out, 12, 160), lumps.b);
    ASSERT_EQ(out->size(), 569u);

    Le planes;
    planes.f(-1).f(0).f(0).f(16).f(1).f(0).f(0).f(16).f(0).f(-1).f(0).f(8).f(0).f(1).f(0).f(8);
    planes.f(0).f(0).f(-1).f(0).f(0).f(0).f(1).f(32);
    EXPECT_EQ(slice(*out, 248, 96), planes.b);

    Le leaf;
    leaf.i(0).i(0).i(-16).i(-8).i(0).i(16).i(8).i(32).i(0).i(0).z(8);
    EXPECT_EQ(slice(*out, 344, 48), leaf.b);

    Le node;
    node.i(0).i(-1).i(-1).z(24);
    EXPECT_EQ(slice(*out, 392, 36), node.b);

    Le sides;
    for (int i = 0; i < 6; ++i) sides.i(i).i(0);
    EXPECT_EQ(slice(*out, 428, 48), sides.b);

    Le brush;
    brush.i(0).i(6).i(0);
    EXPECT_EQ(slice(*out, 476, 12), brush.b);

    Le model;
    model.f(-16).f(-8).f(0).f(16).f(8).f(32).i(0).i(0).i(0).i(1);
    EXPECT_EQ(slice(*out, 488, 40), model.b);

    Le vis;
    vis.i(1).i(1);
    vis.b.push_back(1);
    EXPECT_EQ(slice(*out, 560, 9), vis.b);
    EXPECT_EQ(test::check_bsp_structure(*out), "");
}

TEST(MapBuilder, VisibleFacesBecomePlanarSurfaces) {
    MapBuilder b;
    const int wall = b.add_shader({"textures/fx/wall", 0, CONTENTS_SOLID}).value();
    ASSERT_TRUE(b.add_brush(0, make_box({0, 0, 0}, {64, 64, 64}, wall).value()));
    const int m = b.add_inline_model();
    ASSERT_TRUE(b.add_brush(m, make_box({100, 0, 0}, {132, 32, 32}, wall).value()));
    auto f = b.build();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->surfaces.size(), 12u);
    ASSERT_EQ(f->models.size(), 2u);
    EXPECT_EQ(f->models[0].surface_count, 6);
    EXPECT_EQ(f->models[1].first_surface, 6);
    EXPECT_EQ(f->models[1].first_brush, 1);
    EXPECT_EQ(f->models[1].mins, (F3{100, 0, 0}));
    // The leaf lists world surfaces only.
    EXPECT_EQ(f->leaf_surfaces.size(), 6u);
    for (const auto& s : f->surfaces) {
        EXPECT_EQ(s.vertex_count, 4);
        EXPECT_EQ(s.index_count, 6);
        // Every vertex lies on the face's plane and the fan winds about the normal.
        const auto& v0 = f->vertices[static_cast<std::size_t>(s.first_vertex)];
        const auto& v1 = f->vertices[static_cast<std::size_t>(s.first_vertex + 1)];
        const auto& v2 = f->vertices[static_cast<std::size_t>(s.first_vertex + 2)];
        F3 a{v1.position[0] - v0.position[0], v1.position[1] - v0.position[1], v1.position[2] - v0.position[2]};
        F3 c{v2.position[0] - v0.position[0], v2.position[1] - v0.position[1], v2.position[2] - v0.position[2]};
        F3 n{a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]};
        EXPECT_GT(n[0] * v0.normal[0] + n[1] * v0.normal[1] + n[2] * v0.normal[2], 0.0f);
    }
    auto bytes = write_bsp(*f);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(test::check_bsp_structure(*bytes), "");
}

TEST(MapBuilder, SharedPlanesAreWrittenOnce) {
    MapBuilder b;
    const int wall = b.add_shader({"textures/fx/wall", SURF_NODRAW, 1}).value();
    ASSERT_TRUE(b.add_brush(0, make_box({0, 0, 0}, {64, 64, 64}, wall).value()));
    ASSERT_TRUE(b.add_brush(0, make_box({0, 0, 64}, {64, 64, 128}, wall).value()));
    auto f = b.build();
    ASSERT_TRUE(f);
    // Second box shares -x, +x, -y, +y; its bottom (-z, -64) and top (+z, 128) are new,
    // and the first box's top (+z, 64) differs from the second's bottom (-z, -64).
    EXPECT_EQ(f->planes.size(), 8u);
}

TEST(MapBuilder, ShaderDeclaredTwiceWithOtherFlagsIsRefused) {
    MapBuilder b;
    EXPECT_EQ(b.add_shader({"a", 0, 1}).value(), 0);
    EXPECT_EQ(b.add_shader({"a", 0, 1}).value(), 0);
    EXPECT_FALSE(b.add_shader({"a", SURF_SKY, 1}));
    EXPECT_FALSE(b.add_shader({"", 0, 1}));
}

}  // namespace
}  // namespace orr::fixturepack
