#include <gtest/gtest.h>

#include <string>

#include "collision/box_trace.hpp"
#include "collision/collision_world.hpp"
#include "collision_test_maps.hpp"

namespace orr {
namespace {

using test::MemoryMap;
using test::must;

TEST(CollisionWorld, BrushContentsDecideSolidAndLiquid) {
    struct Case {
        std::uint32_t contents;
        std::uint32_t mask;
        std::size_t pieces;
        std::size_t liquids;
    };
    const Case cases[] = {
        {0x1, PLAYER_SOLID_MASK, 1, 0},     {0x20, PLAYER_SOLID_MASK, 0, 1},   {0x21, PLAYER_SOLID_MASK, 1, 1},
        {0x8, NPC_SOLID_MASK, 0, 1},        {0x10000, PLAYER_SOLID_MASK, 1, 0}, {0x10000, NPC_SOLID_MASK, 0, 0},
        {0x20000, NPC_SOLID_MASK, 1, 0},    {0x20000, PLAYER_SOLID_MASK, 0, 0}, {0x40, PLAYER_SOLID_MASK, 0, 0},
    };
    for (const Case& c : cases) {
        MemoryMap m;
        m.box(Vec3(0), Vec3(64), m.shader(c.contents));
        const CollisionWorld world = must(build_collision_world(m.world(), c.mask));
        EXPECT_EQ(world.pieces.size(), c.pieces) << std::hex << c.contents << " " << c.mask;
        EXPECT_EQ(world.liquid_brushes.size(), c.liquids) << std::hex << c.contents << " " << c.mask;
        EXPECT_EQ(world.brush_piece_count, c.pieces);
        EXPECT_EQ(world.tree.has_value(), c.pieces > 0);
        if (c.liquids) {
            EXPECT_EQ(world.liquid_brushes[0].contents, c.contents & LIQUID_CONTENTS);
        }
    }
}

TEST(CollisionWorld, AxialBoundsAreRequiredOfCountedBrushes) {
    auto without = [](std::size_t dropped) {
        std::vector<Plane> planes = test::box_planes(Vec3(0), Vec3(64));
        planes.erase(planes.begin() + static_cast<std::ptrdiff_t>(dropped));
        return planes;
    };
    struct Case {
        std::string what;
        std::vector<Plane> planes;
        std::uint32_t contents;
        std::string error;  // empty: builds
    };
    std::vector<Plane> inverted = test::box_planes(Vec3(0), Vec3(64));
    inverted[4].distance = -0.005f;  // top 0.005 below the bottom: tolerated
    std::vector<Plane> too_inverted = test::box_planes(Vec3(0), Vec3(64));
    too_inverted[4].distance = -0.02f;
    std::vector<Plane> tilted = test::box_planes(Vec3(0), Vec3(64));
    tilted[5].normal = Vec3(0.001f, 0.0f, -0.9999995f);  // no longer axial
    const Case cases[] = {
        {"no -Z plane", without(5), 0x1, "Brush 1 lacks valid axial bounds"},
        {"no +X plane, water", without(0), 0x20, "Brush 1 lacks valid axial bounds"},
        {"no -Z plane, detail only", without(5), 0x40, ""},
        {"inverted within 0.01", inverted, 0x1, ""},
        {"inverted past 0.01", too_inverted, 0x1, "Brush 1 lacks valid axial bounds"},
        {"tilted bottom", tilted, 0x1, "Brush 1 lacks valid axial bounds"},
    };
    for (const Case& c : cases) {
        MemoryMap m;
        m.box(Vec3(100), Vec3(164), m.shader(1));
        m.brush(c.planes, m.shader(c.contents));
        auto world = build_collision_world(m.world(), PLAYER_SOLID_MASK);
        if (c.error.empty()) {
            EXPECT_TRUE(world) << c.what << ": " << world.error().full();
        } else {
            ASSERT_FALSE(world) << c.what;
            EXPECT_EQ(world.error().full(), c.error) << c.what;
        }
    }
}

TEST(CollisionWorld, MapIndicesOutsideTheTablesAreErrors) {
    struct Case {
        std::string what;
        void (*spoil)(BspMap&);
    };
    const Case cases[] = {
        {"side plane", [](BspMap& m) { m.brush_side_planes[2] = 99; }},
        {"side range", [](BspMap& m) { m.brushes[0].side_end = 50; }},
        {"brush shader", [](BspMap& m) { m.brushes[0].shader = 7; }},
        {"world brush range", [](BspMap& m) { m.world_model.brush_end = 3; }},
        {"world surface range", [](BspMap& m) { m.world_model.surface_end = 4; }},
        {"surface shader", [](BspMap& m) { m.surfaces[0].shader = 9; }},
    };
    for (const Case& c : cases) {
        MemoryMap m;
        const auto solid = m.shader(1);
        m.box(Vec3(0), Vec3(64), solid);
        m.flat_patch(0, 64, 80, solid);
        BspMap map = m.world();
        c.spoil(map);
        auto world = build_collision_world(map, PLAYER_SOLID_MASK);
        ASSERT_FALSE(world) << c.what;
        EXPECT_EQ(world.error().full(), COLLISION_DATA_OUT_OF_RANGE) << c.what;
    }
}

TEST(CollisionWorld, SolidPatchesBecomeTrianglePieces) {
    struct Case {
        std::uint32_t contents;
        std::uint32_t flags;
        bool pieces;
    };
    const Case cases[] = {{0x1, 0, true}, {0x1, NONCOLLIDING_PATCH_FLAG, false}, {0x20, 0, false}, {0x10000, 0, true}};
    for (const Case& c : cases) {
        MemoryMap m;
        m.box(Vec3(-100), Vec3(-90), m.shader(1));
        m.flat_patch(0, 64, 10, m.shader(c.contents, c.flags));
        const CollisionWorld world = must(build_collision_world(m.world(), PLAYER_SOLID_MASK));
        EXPECT_EQ(world.brush_piece_count, 1u);
        EXPECT_EQ(world.patch_piece_count > 0, c.pieces) << c.contents << " " << c.flags;
        EXPECT_EQ(world.pieces.size(), world.brush_piece_count + world.patch_piece_count);
        // A box dropped onto the patch rests on its slab, 1/8 above the surface.
        const Trace t = trace_box(world, Vec3(20, 20, 60), Vec3(20, 20, -60), Vec3(4));
        if (c.pieces) {
            ASSERT_LT(t.fraction, 1.0f);
            EXPECT_NEAR(60.0f - 120.0f * t.fraction, 10.0f + 0.125f + 4.0f + TRACE_EPSILON, 1e-3f);
            EXPECT_EQ(t.normal, Vec3(0, 0, 1));
        } else {
            EXPECT_EQ(t.fraction, 1.0f);
        }
    }
}

TEST(CollisionWorld, TrianglePieces) {
    EXPECT_FALSE(build_triangle_piece(Vec3(0), Vec3(1, 1, 1), Vec3(2, 2, 2)));
    EXPECT_FALSE(build_triangle_piece(Vec3(0), Vec3(0), Vec3(5, 0, 0)));
    const auto piece = build_triangle_piece(Vec3(0), Vec3(64, 0, 0), Vec3(0, 64, 0));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->bounds.mins, Vec3(0, 0, -0.125f));
    EXPECT_EQ(piece->bounds.maxs, Vec3(64, 64, 0.125f));
    int up = 0, down = 0;
    for (const Plane& p : piece->planes) {
        if (p.normal == Vec3(0, 0, 1)) ++up;
        if (p.normal == Vec3(0, 0, -1)) ++down;
    }
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(piece->planes[0].normal, Vec3(0, 0, 1));
    EXPECT_EQ(piece->planes[0].distance, 0.125f);
    // The slab holds points near the triangle and not those past its long edge.
    auto inside = [&](Vec3 p) {
        for (const Plane& plane : piece->planes)
            if (dot3(plane.normal, p) > plane.distance) return false;
        return true;
    };
    EXPECT_TRUE(inside(Vec3(10, 10, 0.1f)));
    EXPECT_FALSE(inside(Vec3(10, 10, 0.2f)));
    EXPECT_FALSE(inside(Vec3(40, 40, 0)));
}

TEST(CollisionWorld, PieceTreeLeavesHoldAtMostEight) {
    auto boxes = [](int n) {
        std::vector<BoxCorners> out;
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(i) * 100.0f;
            out.push_back({Vec3(x, 0, 0), Vec3(x + 10, 10, 10)});
        }
        return out;
    };
    const CollisionWorld eight = build_box_world(boxes(8));
    ASSERT_TRUE(eight.tree);
    EXPECT_TRUE(eight.tree->is_leaf());
    EXPECT_EQ(eight.tree->leaf.size(), 8u);
    EXPECT_EQ(eight.tree->bounds.maxs, Vec3(710, 10, 10));

    const CollisionWorld nine = build_box_world(boxes(9));
    ASSERT_TRUE(nine.tree);
    ASSERT_FALSE(nine.tree->is_leaf());
    EXPECT_EQ(nine.tree->first->leaf, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(nine.tree->second->leaf, (std::vector<std::uint32_t>{4, 5, 6, 7, 8}));
    EXPECT_EQ(nine.brush_piece_count, 9u);
    EXPECT_EQ(nine.patch_piece_count, 0u);

    const CollisionWorld none = build_box_world({});
    EXPECT_FALSE(none.tree);
    EXPECT_EQ(none.bounds.mins, Vec3(-10000));
    EXPECT_EQ(none.bounds.maxs, Vec3(10000));
    EXPECT_EQ(trace_box(none, Vec3(0), Vec3(100), Vec3(1)).fraction, 1.0f);
}

TEST(CollisionWorld, BoxPiecePlanesInOrder) {
    const CollisionWorld world = build_box_world(std::vector<BoxCorners>{{Vec3(1, 2, 3), Vec3(4, 5, 6)}});
    const auto& planes = world.pieces[0].planes;
    ASSERT_EQ(planes.size(), 6u);
    const float expected[6] = {4, -1, 5, -2, 6, -3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(planes[static_cast<std::size_t>(i)].distance, expected[i]);
    EXPECT_EQ(planes[3].normal, Vec3(0, -1, 0));
}

TEST(CollisionWorld, OwnerListsAreReplacedAndRefreshed) {
    CollisionWorld world = build_box_world({});
    const std::vector<EntityBox> boxes{{7, Vec3(0), Vec3(10)}, {8, Vec3(100, 0, 0), Vec3(5)}};
    set_moving_entities(world, boxes);
    ASSERT_EQ(world.moving_entities.size(), 2u);
    EXPECT_EQ(world.moving_entities[1].id, 8u);
    EXPECT_EQ(world.moving_entities[1].shape.bounds->mins, Vec3(95, -5, -5));
    replace_model_shapes(world, {box_model_shape(Vec3(0), Vec3(1))});
    replace_liquid_volumes(world, {{box_model_shape(Vec3(0), Vec3(1)), CONTENTS_WATER}});

    CollisionWorld second = build_box_world(std::vector<BoxCorners>{{Vec3(0), Vec3(1)}});
    refresh_collision_world(second, world);
    EXPECT_EQ(second.moving_entities.size(), 2u);
    ASSERT_EQ(second.model_shapes.size(), 1u);
    EXPECT_EQ(second.model_shapes[0].pieces.get(), world.model_shapes[0].pieces.get());  // shared, not copied
    EXPECT_EQ(second.liquid_volumes.size(), 1u);
    EXPECT_EQ(second.pieces.size(), 1u);  // its own static part stays

    set_moving_entities(world, {});
    EXPECT_TRUE(world.moving_entities.empty());
}

TEST(CollisionWorld, WrittenMapReadsBackWithItsMovementEntities) {
    test::WrittenMap w;
    w.box(0, {-256, -256, -16}, {256, 256, 0});
    const int pad = w.inline_model();
    w.box(pad, {0, 0, 0}, {32, 32, 8}, 0);
    const int rope = w.inline_model();
    w.box(rope, {100, 0, 0}, {102, 2, 128}, 0);
    w.entities(
        "{\n\"classname\" \"worldspawn\"\n}\n"
        "{\n\"classname\" \"trigger_accelerate\"\n\"model\" \"*1\"\n\"angle\" \"-1\"\n\"speed\" \"-1\"\n}\n"
        "{\n\"classname\" \"func_rope\"\n\"model\" \"*2\"\n}\n");
    const CollisionWorld world = must(build_collision_world(w.parse(), PLAYER_SOLID_MASK));
    EXPECT_EQ(world.pieces.size(), 1u);
    ASSERT_EQ(world.movement.pushes.size(), 1u);
    EXPECT_TRUE(world.movement.pushes[0].shape.bounds.has_value());
    ASSERT_EQ(world.movement.ropes.size(), 1u);
    EXPECT_EQ(world.movement.ropes[0].length, 128.0f);
    EXPECT_EQ(world.bounds.mins, Vec3(-256, -256, -16));

    test::WrittenMap bad;
    bad.box(0, {0, 0, 0}, {64, 64, 64});
    bad.entities("{\n\"classname\" \"trigger_push\"\n\"model\" \"*9\"\n}\n");
    auto refused = build_collision_world(bad.parse(), PLAYER_SOLID_MASK);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().full(), "Movement inline model out of range");
}

}  // namespace
}  // namespace orr
