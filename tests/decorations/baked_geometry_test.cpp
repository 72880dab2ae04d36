#include <gtest/gtest.h>

#include "decorations/baked_geometry.hpp"

namespace orr {
namespace {

BspMap one_vertex_map(std::string shader, Vec3 at) {
    BspMap map;
    map.shaders.push_back(BspShader{std::move(shader)});
    BspVertex v;
    v.position = at;
    map.vertices.push_back(v);
    BspSurface s;
    s.shader = 0;
    s.first_vertex = 0;
    s.vertex_count = 1;
    map.surfaces.push_back(s);
    BspModel world;
    world.first_surface = 0;
    world.surface_end = 1;
    map.models.push_back(world);
    return map;
}

TEST(BakedGeometry, KeysCellsAndDistance) {
    EXPECT_EQ(baked_texture_key("Textures/Props/BOX.TGA"), "textures/props/box");
    EXPECT_EQ(baked_texture_key("a.png"), "a.png");
    EXPECT_EQ(baked_texture_key(".jpg"), "");
    EXPECT_EQ(baked_cell_of(Vec3(-0.5f, NAN, 3e10f)), (CellKey{-1, 0, INT32_MAX}));

    const auto index = build_baked_geometry_index(one_vertex_map("textures/props/box.tga", Vec3(10.9f, 4.0f, -3.0f)), 0);
    EXPECT_TRUE(baked_vertex_near(index, "textures/props/BOX", Vec3(11.3f, 4.1f, -2.9f)));
    EXPECT_TRUE(baked_vertex_near(index, "textures/props/box", Vec3(11.6f, 4.0f, -3.0f)));
    EXPECT_FALSE(baked_vertex_near(index, "textures/props/box", Vec3(11.7f, 4.0f, -3.0f)));
    EXPECT_FALSE(baked_vertex_near(index, "textures/props/crate", Vec3(10.9f, 4.0f, -3.0f)));
    const auto png = build_baked_geometry_index(one_vertex_map("skin.png", Vec3(0)), 0);
    EXPECT_FALSE(baked_vertex_near(png, "skin", Vec3(0)));
}

// A map holding `hit` of the model's sampled vertices, with the model's texture.
struct Scene {
    BakedGeometryIndex index;
    DecorationModel model;
};
Scene scene(std::size_t vertices, std::size_t baked) {
    Scene s;
    s.model.folder = "models/props";
    s.model.skins = {{"all", "box.tga"}};
    DecorationSurface surface;
    surface.name = "body";
    std::vector<Vec3> frame;
    for (std::size_t i = 0; i < vertices; ++i) frame.push_back(Vec3(static_cast<float>(i) * 4.0f, 0.0f, 0.0f));
    surface.frames = std::make_shared<const VertexFrames>(VertexFrames{frame});
    s.model.surfaces.push_back(surface);
    for (std::size_t i = 0; i < baked; ++i)
        s.index.textures["models/props/box"][baked_cell_of(frame[i] + Vec3(100, 0, 0))].push_back(frame[i] + Vec3(100, 0, 0));
    return s;
}

TEST(BakedGeometry, DuplicateNeedsNinetyPercentOfAtLeastThreeSamples) {
    DecorationPlacement placed;
    placed.origin = Vec3(100, 0, 0);
    struct Case {
        std::size_t vertices, baked;
        bool duplicate;
    };
    for (const Case c : {Case{10, 9, true}, Case{10, 8, false}, Case{2, 2, false}, Case{3, 3, true}}) {
        const Scene s = scene(c.vertices, c.baked);
        EXPECT_EQ(is_baked_duplicate(s.index, placed, s.model), c.duplicate) << c.vertices << " " << c.baked;
    }
    // A surface of 100 vertices is sampled every third one: 34 samples, all baked.
    Scene sampled = scene(100, 100);
    EXPECT_TRUE(is_baked_duplicate(sampled.index, placed, sampled.model));
    // A surface with neither its own skin nor "all" is never a duplicate.
    Scene unskinned = scene(10, 10);
    unskinned.model.skins = {{"lid", "box.tga"}};
    EXPECT_FALSE(is_baked_duplicate(unskinned.index, placed, unskinned.model));
    // The fallback name is the skin alone.
    Scene fallback = scene(10, 10);
    fallback.index.textures["box"] = std::move(fallback.index.textures["models/props/box"]);
    fallback.index.textures.erase("models/props/box");
    EXPECT_TRUE(is_baked_duplicate(fallback.index, placed, fallback.model));
}

}  // namespace
}  // namespace orr
