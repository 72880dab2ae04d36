#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "collision/box_trace.hpp"
#include "collision_test_maps.hpp"

namespace orr {
namespace {

using test::MemoryMap;
using test::must;

constexpr Vec3 ACTOR(15, 15, 28);
const Quat YAW_90 = quat_xyzw(0.0f, 0.0f, 0.70710677f, 0.70710677f);

// Model 1 holds the given brushes (model 0 is an empty world).
BspMap model_map(const std::vector<std::vector<Plane>>& brushes, std::uint32_t contents = 1) {
    MemoryMap m;
    const auto shader = m.shader(contents);
    for (const auto& planes : brushes) m.brush(planes, shader);
    BspMap map = m.world();
    BspModel model = map.world_model;
    map.world_model.brush_end = 0;
    map.models = {map.world_model, model};
    return map;
}

// A wedge: the box 0..64 cut by a ramp rising along +x.
std::vector<Plane> wedge_planes() {
    std::vector<Plane> planes = test::box_planes(Vec3(0), Vec3(64));
    planes.push_back({Vec3(-0.70710677f, 0.0f, 0.70710677f), 0.0f});
    return planes;
}

TEST(ModelShape, InlineBrushesGetBevels) {
    struct Case {
        std::string what;
        std::vector<Plane> planes;
        std::size_t plane_count;
    };
    std::vector<Plane> doubled = test::box_planes(Vec3(0), Vec3(64));
    doubled.push_back(doubled[2]);
    const Case cases[] = {
        {"cube: no bevels", test::box_planes(Vec3(0), Vec3(64)), 6},
        // Corner pairs across the repeated face share two planes, so its diagonals count as edges.
        {"cube with a repeated plane", doubled, 11},
        // The slanted edges offer the ramp's own normal (kept once) and its opposite.
        {"wedge: one edge bevel", wedge_planes(), 8},
    };
    for (const Case& c : cases) {
        const ModelShape shape = must(build_inline_model_shape(model_map({c.planes}), 1, Vec3(0), QUAT_IDENTITY, false));
        ASSERT_EQ(shape.active_pieces().size(), 1u) << c.what;
        EXPECT_EQ(shape.active_pieces()[0].planes.size(), c.plane_count) << c.what;
    }
    const std::vector<Plane> cube = test::box_planes(Vec3(0), Vec3(64));
    const std::vector<Vec3> corners = must(brush_corners(doubled));
    EXPECT_EQ(corners.size(), 8u);
    EXPECT_EQ(brush_edge_directions(corners, cube, std::nullopt).size(), 3u);  // opposite directions count once
}

TEST(ModelShape, BuildFailures) {
    const std::vector<Plane> open{{Vec3(1, 0, 0), 1}, {Vec3(0, 1, 0), 1}, {Vec3(0, 0, 1), 1}};
    auto no_volume = build_inline_model_shape(model_map({test::box_planes(Vec3(0), Vec3(8)), open}), 1, Vec3(0),
                                              QUAT_IDENTITY, false);
    ASSERT_FALSE(no_volume);
    EXPECT_EQ(no_volume.error().full(), "Inline collision brush has no closed volume");
    auto moving = build_moving_model_shape(model_map({open}), 1, false);
    ASSERT_FALSE(moving);
    EXPECT_EQ(moving.error().full(), "Inline collision brush has no closed volume");

    auto index = build_inline_model_shape(model_map({open}), 7, Vec3(0), QUAT_IDENTITY, false);
    ASSERT_FALSE(index);
    EXPECT_EQ(index.error().full(), "Invalid inline model 7");
    auto moving_index = build_moving_model_shape(model_map({open}), 2, false);
    ASSERT_FALSE(moving_index);
    EXPECT_EQ(moving_index.error().full(), "Invalid moving model");

    BspMap bad = model_map({test::box_planes(Vec3(0), Vec3(8))});
    bad.models[1].brush_end = 40;
    auto range = build_inline_model_shape(bad, 1, Vec3(0), QUAT_IDENTITY, false);
    ASSERT_FALSE(range);
    EXPECT_EQ(range.error().full(), COLLISION_DATA_OUT_OF_RANGE);
}

TEST(ModelShape, EmptyShapesNeverBlock) {
    // Every brush skipped as non-solid, and a model without brushes.
    const BspMap trigger = model_map({test::box_planes(Vec3(0), Vec3(64))}, 0x40);
    const ModelShape skipped = must(build_inline_model_shape(trigger, 1, Vec3(0), QUAT_IDENTITY, true));
    EXPECT_FALSE(skipped.bounds);
    const ModelShape kept = must(build_inline_model_shape(trigger, 1, Vec3(0), QUAT_IDENTITY, false));
    EXPECT_TRUE(kept.bounds);
    const ModelShape none = must(build_inline_model_shape(trigger, 0, Vec3(0), QUAT_IDENTITY, false));
    EXPECT_FALSE(none.bounds);
    EXPECT_EQ(trace_box_vs_model(skipped, Vec3(32, 32, -100), Vec3(32, 32, 100), Vec3(1)).fraction, 1.0f);
    EXPECT_EQ(trace_box_vs_model(kept, Vec3(32, 32, -100), Vec3(32, 32, 100), Vec3(1)).normal, Vec3(0, 0, -1));

    const auto moving = must(build_moving_model_shape(trigger, 1, false));
    EXPECT_FALSE(moving->bounds);
    const ModelShape placed = place_moving_model_shape(moving, Vec3(5), YAW_90);
    EXPECT_FALSE(placed.bounds);
    EXPECT_EQ(trace_box_vs_model(placed, Vec3(-100), Vec3(100), Vec3(1)).fraction, 1.0f);
}

TEST(ModelShape, PlacedMovingModelMatchesTheInlineShape) {
    const BspMap map = model_map({test::box_planes(Vec3(0), Vec3(64)), wedge_planes()});
    const Vec3 at(300, -20, 8);
    const ModelShape inline_shape = must(build_inline_model_shape(map, 1, at, YAW_90, true));
    const auto moving = must(build_moving_model_shape(map, 1, false));
    EXPECT_EQ(moving->bounds->mins, Vec3(-0.125f));
    EXPECT_EQ(moving->bounds->maxs, Vec3(64.125f));
    const ModelShape placed = place_moving_model_shape(moving, at, YAW_90);
    EXPECT_TRUE(placed.pieces && placed.pieces->empty());
    ASSERT_TRUE(placed.posed);
    EXPECT_FALSE(placed.posed->pieces_computed());
    // A sweep far away does not pose the pieces.
    EXPECT_EQ(trace_box_vs_model(placed, Vec3(0, 0, 500), Vec3(10, 0, 500), ACTOR).fraction, 1.0f);
    EXPECT_FALSE(placed.posed->pieces_computed());
    struct Case {
        Vec3 start, end;
    };
    const Case cases[] = {
        {Vec3(260, 0, 40), Vec3(320, 0, 40)},   {Vec3(270, 20, 200), Vec3(270, 20, -100)},
        {Vec3(200, -60, 30), Vec3(350, 80, 30)}, {Vec3(250, 40, 100), Vec3(250, 40, 100)},
        {Vec3(280, 30, 200), Vec3(240, 30, 20)},
    };
    for (const Case& c : cases) {
        const Trace a = trace_box_vs_model(inline_shape, c.start, c.end, ACTOR);
        const Trace b = trace_box_vs_model(placed, c.start, c.end, ACTOR);
        EXPECT_EQ(a.fraction, b.fraction) << c.start.x << " " << c.start.z;
        EXPECT_EQ(a.normal, b.normal);
        EXPECT_EQ(a.start_solid, b.start_solid);
    }
    EXPECT_TRUE(placed.posed->pieces_computed());
    // Turned a quarter about z, the model spans x from at.x - 64 to at.x.
    EXPECT_NEAR(inline_shape.bounds->mins.x, 236.0f, 1e-3f);
    EXPECT_NEAR(inline_shape.bounds->maxs.x, 300.0f, 1e-3f);
    EXPECT_NEAR(inline_shape.bounds->maxs.y, 44.0f, 1e-3f);
}

TEST(ModelShape, InlineModelsOfAWrittenMapBlockTraces) {
    test::WrittenMap w;
    w.box(0, {-512, -512, -64}, {512, 512, 0});
    const int door = w.inline_model();
    w.box(door, {100, -64, 0}, {108, 64, 128});
    const int trigger = w.inline_model();
    w.box(trigger, {-200, -64, 0}, {-100, 64, 128}, 0);
    w.entities("{\n\"classname\" \"worldspawn\"\n}\n");
    const BspMap map = w.parse();
    CollisionWorld world = must(build_collision_world(map, PLAYER_SOLID_MASK));
    // Placed 16 units further along x, as a door that has opened would be.
    replace_model_shapes(world, {must(build_inline_model_shape(map, 1, Vec3(16, 0, 0), QUAT_IDENTITY, true)),
                                 must(build_inline_model_shape(map, 2, Vec3(0), QUAT_IDENTITY, true))});
    const Trace into_door = trace_actor_box(world, Vec3(0, 0, 0), Vec3(200, 0, 0));
    EXPECT_NEAR(200.0f * into_door.fraction, 116.0f - 15.0f - TRACE_EPSILON, 1e-3f);
    EXPECT_EQ(into_door.normal, Vec3(-1, 0, 0));
    EXPECT_EQ(trace_actor_box(world, Vec3(0, 0, 0), Vec3(-300, 0, 0)).fraction, 1.0f);  // the trigger is not solid
    EXPECT_FALSE(is_actor_box_clear(world, Vec3(110, 0, 0)));
    EXPECT_TRUE(trace_world_brushes(world, Vec3(0, 0, 28), Vec3(200, 0, 28), ACTOR).fraction == 1.0f);
}

TEST(ModelShape, PlacedBoundsTurnWithTheModel) {
    auto shape = std::make_shared<MovingModelShape>();
    shape->bounds = Bounds{Vec3(0, 0, 0), Vec3(2, 1, 1)};
    const ModelShape placed = place_moving_model_shape(shape, Vec3(10, 0, 0), YAW_90);
    ASSERT_TRUE(placed.bounds);
    const Vec3 mins(9, 0, 0), maxs(10, 2, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(placed.bounds->mins[k], mins[k], 1e-6f);
        EXPECT_NEAR(placed.bounds->maxs[k], maxs[k], 1e-6f);
    }
}

TEST(ModelShape, MovingModelPatchesBecomeTriangles) {
    MemoryMap m;
    const auto solid = m.shader(1);
    m.box(Vec3(0), Vec3(8), solid);
    m.flat_patch(0, 64, 10, solid);
    m.flat_patch(0, 64, 20, m.shader(1, NONCOLLIDING_PATCH_FLAG));
    BspMap map = m.world();
    map.models = {BspModel{}, map.world_model};
    const auto without = must(build_moving_model_shape(map, 1, false));
    const auto with = must(build_moving_model_shape(map, 1, true));
    EXPECT_TRUE(without->triangles.empty());
    EXPECT_FALSE(with->triangles.empty());
    EXPECT_EQ(with->bounds->maxs, Vec3(64.125f, 64.125f, 10.125f));
    const ModelShape placed = place_moving_model_shape(with, Vec3(0, 0, 100), QUAT_IDENTITY);
    const Trace t = trace_box_vs_model(placed, Vec3(30, 30, 200), Vec3(30, 30, 100), Vec3(2));
    ASSERT_LT(t.fraction, 1.0f);
    EXPECT_NEAR(200.0f - 100.0f * t.fraction, 110.125f + 2.0f + TRACE_EPSILON, 1e-3f);
}

TEST(ModelShape, FloorOnModel) {
    struct Case {
        float normal_z;
        bool found;
    };
    const Case cases[] = {{1.0f, true}, {0.65f, true}, {0.649f, false}};
    for (const Case& c : cases) {
        std::vector<Plane> planes = test::box_planes(Vec3(-200), Vec3(200));
        planes.push_back({test::slope_normal(c.normal_z), 0.0f});
        const ModelShape shape = compute_piece_bounds({CollisionPiece{planes, {Vec3(-200), Vec3(200)}}});
        // Feet just above the surface where the box's lowest corner meets it.
        const Vec3 n = test::slope_normal(c.normal_z);
        const float offset = std::fabs(n.x) * 15.0f + std::fabs(n.z) * 28.0f;
        const float centre_z = (offset - n.x * 0.0f) / n.z + 1.0f;
        const auto floor = find_floor_on_model(shape, Vec3(0, 0, centre_z - 28.0f));
        EXPECT_EQ(floor.has_value(), c.found) << c.normal_z;
        if (floor) {
            EXPECT_EQ(floor->normal, n);
        }
    }
    // A floor that the box already stands in is refused.
    const ModelShape block = box_model_shape(Vec3(-100, -100, -100), Vec3(100, 100, 0));
    EXPECT_FALSE(find_floor_on_model(block, Vec3(0, 0, -5)));
    const auto on_top = find_floor_on_model(block, Vec3(0, 0, 1));
    ASSERT_TRUE(on_top);
    EXPECT_NEAR(on_top->feet.z, TRACE_EPSILON, 1e-5f);
}

TEST(ModelShape, SettleOnModel) {
    const ModelShape block = box_model_shape(Vec3(-100, -100, -100), Vec3(100, 100, 0));
    EXPECT_EQ(settle_on_model(block, Vec3(0, 0, 10), 20.0f), Vec3(0, 0, 10));
    const auto pushed = settle_on_model(block, Vec3(0, 0, -5), 20.0f);
    ASSERT_TRUE(pushed);
    EXPECT_NEAR(pushed->z, TRACE_EPSILON, 1e-5f);
    EXPECT_FALSE(settle_on_model(block, Vec3(0, 0, -50), 20.0f));
    // Near a side the shallower push wins.
    const auto sideways = settle_on_model(block, Vec3(112, 0, -50), 20.0f);
    ASSERT_TRUE(sideways);
    EXPECT_NEAR(sideways->x, 115.0f + TRACE_EPSILON, 1e-4f);
}

TEST(ModelShape, CentroidAndBrushEntities) {
    EXPECT_EQ(brush_centroid(box_model_shape(Vec3(0), Vec3(10, 20, 30))), Vec3(5, 10, 15));
    const ModelShape wedge = must(build_inline_model_shape(model_map({wedge_planes()}), 1, Vec3(0), QUAT_IDENTITY, false));
    const auto c = brush_centroid(wedge);
    ASSERT_TRUE(c);
    EXPECT_LE(c->z, c->x);  // under the ramp
    EXPECT_FALSE(brush_centroid(ModelShape{}));

    struct Case {
        MapEntity entity;
        bool brush;
    };
    const Case cases[] = {
        {{{"classname", "func_door"}, {"model", "*3"}}, true},
        {{{"classname", "func_smashablewall"}, {"model", "*"}}, true},
        {{{"classname", "func_door"}, {"model", "models/door.tik"}}, false},
        {{{"classname", "func_door"}, {"model", ""}}, false},
        {{{"classname", "func_rotating"}, {"model", "*3"}}, false},
        {{{"classname", "Func_door"}, {"model", "*3"}}, false},
        {{{"model", "*3"}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_brush_model_entity(c.entity), c.brush);
}

}  // namespace
}  // namespace orr
