#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "collision/box_trace.hpp"
#include "collision_test_maps.hpp"

namespace orr {
namespace {

using test::MemoryMap;
using test::must;

constexpr Vec3 ACTOR(15, 15, 28);

// A shape made of one convex piece with the given planes and bounds.
ModelShape piece_shape(std::vector<Plane> planes, Bounds bounds) {
    return compute_piece_bounds({CollisionPiece{std::move(planes), bounds}});
}

// A solid block under the plane through the origin with the given normal.
ModelShape slope_shape(Vec3 normal) {
    std::vector<Plane> planes = test::box_planes(Vec3(-500), Vec3(500));
    planes.push_back({normal, 0.0f});
    return piece_shape(planes, {Vec3(-500), Vec3(500)});
}

TEST(BoxTrace, SweepsAgainstFacesEdgesAndCorners) {
    const CollisionWorld world = build_box_world(std::vector<BoxCorners>{
        {Vec3(-512, -512, -64), Vec3(512, 512, 0)},    // floor
        {Vec3(100, -512, 0), Vec3(164, -100, 256)},    // wall
        {Vec3(200, 200, 0), Vec3(264, 264, 256)},      // pillar
    });
    struct Case {
        std::string what;
        Vec3 start, end;
        float stop_axis_value;  // expected stop position on the sweep's main axis; NaN: unchecked
        int axis;
        Vec3 normal;
        bool start_solid, all_solid;
        float fraction;  // checked when not NaN
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float eps = TRACE_EPSILON;
    const Case cases[] = {
        {"falls onto the floor, stops 1/32 above", Vec3(0, 0, 100), Vec3(0, 0, -100), 28 + eps, 2, Vec3(0, 0, 1),
         false, false, nan},
        {"resting and moving away", Vec3(0, 0, 28), Vec3(0, 0, 100), nan, 2, Vec3(0), false, false, 1.0f},
        {"resting and moving in", Vec3(0, 0, 28), Vec3(0, 0, 0), nan, 2, Vec3(0, 0, 1), false, false, 0.0f},
        {"position test inside", Vec3(0, 0, 10), Vec3(0, 0, 10), nan, 2, Vec3(0), true, true, 0.0f},
        {"position test touching", Vec3(0, 0, 28), Vec3(0, 0, 28), nan, 2, Vec3(0), false, false, 1.0f},
        {"leaves the floor it starts in", Vec3(0, 0, 10), Vec3(0, 0, 100), nan, 2, Vec3(0), true, false, 1.0f},
        {"into a face", Vec3(0, -200, 100), Vec3(200, -200, 100), 85 - eps, 0, Vec3(-1, 0, 0), false, false, nan},
        {"along a face, touching", Vec3(85, -300, 100), Vec3(85, 300, 100), nan, 1, Vec3(0), false, false, 1.0f},
        {"past the wall's end edge", Vec3(0, -84.9f, 100), Vec3(200, -84.9f, 100), nan, 0, Vec3(0), false, false,
         1.0f},
        {"grazing the wall's end edge", Vec3(0, -85.1f, 100), Vec3(200, -85.1f, 100), 85 - eps, 0, Vec3(-1, 0, 0),
         false, false, nan},
        {"diagonal onto a corner: first plane wins", Vec3(150, 150, 100), Vec3(250, 250, 100), 185 - eps, 0,
         Vec3(-1, 0, 0), false, false, nan},
        {"beside the pillar's top edge", Vec3(184, 232, 400), Vec3(184, 232, 200), nan, 2, Vec3(0), false, false,
         1.0f},
        {"onto the pillar's top edge", Vec3(186, 232, 400), Vec3(186, 232, 200), 284 + eps, 2, Vec3(0, 0, 1), false,
         false, nan},
    };
    for (const Case& c : cases) {
        const Trace t = trace_box(world, c.start, c.end, ACTOR);
        EXPECT_EQ(t.start_solid, c.start_solid) << c.what;
        EXPECT_EQ(t.all_solid, c.all_solid) << c.what;
        EXPECT_EQ(t.normal, c.normal) << c.what << " " << trace_text(t);
        if (!std::isnan(c.fraction)) {
            EXPECT_EQ(t.fraction, c.fraction) << c.what;
        }
        if (!std::isnan(c.stop_axis_value)) {
            const Vec3 stop = point_along(c.start, c.end, t.fraction);
            EXPECT_NEAR(stop[c.axis], c.stop_axis_value, 1e-4f) << c.what;
        }
    }
}

TEST(BoxTrace, StagesAndTies) {
    // Two blocks met at the same fraction by a diagonal sweep: A by its -X
    // face, B by its -Y face. The earlier stage keeps the hit.
    const BoxCorners a{Vec3(200, -1000, -1000), Vec3(300, 1000, 1000)};
    const BoxCorners b{Vec3(-1000, 200, -1000), Vec3(1000, 300, 1000)};
    const Vec3 s(150, 150, 0), e(250, 250, 0);
    struct Case {
        std::string what;
        CollisionWorld world;
        Vec3 normal;
    };
    std::vector<Case> cases;
    {
        CollisionWorld w = build_box_world(std::vector<BoxCorners>{a});
        replace_model_shapes(w, {box_model_shape(b.minimum, b.maximum)});
        cases.push_back({"world before model", std::move(w), Vec3(-1, 0, 0)});
    }
    {
        CollisionWorld w = build_box_world(std::vector<BoxCorners>{b});
        replace_model_shapes(w, {box_model_shape(a.minimum, a.maximum)});
        cases.push_back({"world before model, swapped", std::move(w), Vec3(0, -1, 0)});
    }
    {
        CollisionWorld w = build_box_world({});
        replace_model_shapes(w, {box_model_shape(a.minimum, a.maximum), box_model_shape(b.minimum, b.maximum)});
        cases.push_back({"earlier model", std::move(w), Vec3(-1, 0, 0)});
    }
    {
        CollisionWorld w = build_box_world({});
        replace_model_shapes(w, {box_model_shape(b.minimum, b.maximum)});
        const EntityBox box{5, (a.minimum + a.maximum) * 0.5f, (a.maximum - a.minimum) * 0.5f};
        set_moving_entities(w, std::vector<EntityBox>{box});
        cases.push_back({"model before entity", std::move(w), Vec3(0, -1, 0)});
    }
    for (const Case& c : cases) {
        const Trace t = trace_box(c.world, s, e, Vec3(15));
        EXPECT_LT(t.fraction, 1.0f) << c.what;
        EXPECT_EQ(t.normal, c.normal) << c.what;
    }
}

TEST(BoxTrace, OwnerListsAndIgnoredEntity) {
    CollisionWorld world = build_box_world({});
    const std::vector<EntityBox> boxes{{11, Vec3(100, 0, 0), Vec3(10)}, {12, Vec3(200, 0, 0), Vec3(10)}};
    set_moving_entities(world, boxes);
    const Vec3 s(0), e(300, 0, 0);
    EXPECT_NEAR(point_along(s, e, trace_box(world, s, e, Vec3(1)).fraction).x, 89 - TRACE_EPSILON, 1e-3f);
    EXPECT_NEAR(point_along(s, e, trace_box(world, s, e, Vec3(1), 11u).fraction).x, 189 - TRACE_EPSILON, 1e-3f);
    EXPECT_EQ(trace_box(world, s, e, Vec3(1), 11u).normal, Vec3(-1, 0, 0));
    EXPECT_EQ(trace_box_without_entities(world, s, e, Vec3(1)).fraction, 1.0f);

    // A shape without bounds: never hit as a model shape, clipped as an extra shape.
    ModelShape unbounded = box_model_shape(Vec3(50, -10, -10), Vec3(60, 10, 10));
    unbounded.bounds.reset();
    CollisionWorld models = build_box_world({});
    replace_model_shapes(models, {unbounded});
    EXPECT_EQ(trace_box(models, s, e, Vec3(1)).fraction, 1.0f);
    CollisionWorld extras = build_box_world({});
    replace_extra_shapes(extras, {unbounded});
    EXPECT_LT(trace_world_brushes(extras, s, e, Vec3(1)).fraction, 1.0f);
    EXPECT_LT(trace_box(extras, s, e, Vec3(1)).fraction, 1.0f);
    // The world stage alone does not see model shapes; camera shapes are for the camera only.
    CollisionWorld both = build_box_world({});
    replace_model_shapes(both, {box_model_shape(Vec3(50, -10, -10), Vec3(60, 10, 10))});
    replace_camera_shapes(both, {box_model_shape(Vec3(20, -10, -10), Vec3(30, 10, 10))});
    EXPECT_EQ(trace_world_brushes(both, s, e, Vec3(1)).fraction, 1.0f);
    EXPECT_NEAR(point_along(s, e, trace_box(both, s, e, Vec3(1)).fraction).x, 49 - TRACE_EPSILON, 1e-3f);
}

TEST(BoxTrace, ActorBoxClearAgainstAWall) {
    const CollisionWorld world = build_box_world(std::vector<BoxCorners>{{Vec3(100, -512, -512), Vec3(164, 512, 512)}});
    EXPECT_FALSE(is_actor_box_clear(world, Vec3(86, 0, 0)));
    EXPECT_TRUE(is_actor_box_clear(world, Vec3(85, 0, 0)));
    const Trace t = trace_actor_box(world, Vec3(0, 0, 0), Vec3(100, 0, 0));
    EXPECT_NEAR(100.0f * t.fraction, 85 - TRACE_EPSILON, 1e-4f);
}

TEST(BoxTrace, FindFloorBelow) {
    const Vec3 offset(0, 0, 28);
    struct Case {
        std::string what;
        std::vector<ModelShape> extras;
        Vec3 point;
        float distance;
        std::optional<float> feet_z;  // NaN inside: lands, height unchecked
    };
    const float any = std::numeric_limits<float>::quiet_NaN();
    const ModelShape floor = box_model_shape(Vec3(-512, -512, -64), Vec3(512, 512, 0));
    const Case cases[] = {
        {"flat floor", {floor}, Vec3(0, 0, 40), 128, 0.0f + TRACE_EPSILON},
        {"too far down", {floor}, Vec3(0, 0, 140), 128, std::nullopt},
        {"buried 8", {floor}, Vec3(0, 0, -8), 128, 0.0f},
        {"buried 9", {floor}, Vec3(0, 0, -9), 128, std::nullopt},
        {"45 degree slope", {slope_shape(test::slope_normal(0.70710677f))}, Vec3(100, 0, 150), 128, any},
        {"slope with normal z 0.65", {slope_shape(test::slope_normal(0.65f))}, Vec3(100, 0, 150), 128, any},
        {"slope with normal z 0.64", {slope_shape(test::slope_normal(0.64f))}, Vec3(100, 0, 150), 128,
         std::nullopt},
        {"zero distance", {floor}, Vec3(0, 0, 40), 0, std::nullopt},
        {"negative distance", {floor}, Vec3(0, 0, 40), -1, std::nullopt},
    };
    for (const Case& c : cases) {
        CollisionWorld world = build_box_world({});
        replace_extra_shapes(world, c.extras);
        const auto feet = find_floor_below(world, c.point, offset, ACTOR, c.distance);
        ASSERT_EQ(feet.has_value(), c.feet_z.has_value()) << c.what;
        if (!feet) continue;
        EXPECT_EQ(feet->x, c.point.x) << c.what;
        if (!std::isnan(*c.feet_z)) {
            EXPECT_NEAR(feet->z, *c.feet_z, 1e-4f) << c.what;
        }
    }
    const CollisionWorld world = build_box_world(std::vector<BoxCorners>{{Vec3(-512, -512, -64), Vec3(512, 512, 0)}});
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(find_floor_below(world, Vec3(0, 0, inf), offset, ACTOR, 128));
    EXPECT_FALSE(find_floor_below(world, Vec3(0, 0, 40), offset, Vec3(15, 0, 28), 128));
    EXPECT_FALSE(find_floor_below(world, Vec3(0, 0, 40), offset, ACTOR, std::nanf("")));
}

TEST(BoxTrace, FreeStuckActorBox) {
    const CollisionWorld world = build_box_world(std::vector<BoxCorners>{
        {Vec3(-512, -512, 100), Vec3(512, 512, 200)},  // ceiling
        {Vec3(-512, -512, -64), Vec3(512, 512, 0)},    // floor
    });
    EXPECT_FALSE(free_stuck_actor_box(world, Vec3(0, 0, 20)));
    const Vec3 stuck(0, 0, 44.1f);  // box top 0.1 into the ceiling
    const auto spot = free_stuck_actor_box(world, stuck);
    ASSERT_TRUE(spot);
    EXPECT_EQ(*spot, stuck + Vec3(0, 0, -0.125f));
    // Buried past every candidate: nothing frees it.
    EXPECT_FALSE(free_stuck_actor_box(world, Vec3(0, 0, -40)));
}

TEST(BoxTrace, PointContentsAndLiquidLevels) {
    MemoryMap m;
    m.box(Vec3(-512, -512, -200), Vec3(512, 512, 40), m.shader(CONTENTS_WATER));
    m.box(Vec3(600, -512, -200), Vec3(700, 512, 40), m.shader(CONTENTS_SLIME | CONTENTS_SOLID));
    CollisionWorld world = must(build_collision_world(m.world(), PLAYER_SOLID_MASK));
    replace_liquid_volumes(world, {{box_model_shape(Vec3(300, -512, -200), Vec3(512, 512, 40)),
                                    CONTENTS_LAVA | CONTENTS_SOLID}});
    EXPECT_EQ(point_contents(world, Vec3(0, 0, 40)), CONTENTS_WATER);  // boundary included
    EXPECT_EQ(point_contents(world, Vec3(0, 0, 40.01f)), 0u);
    EXPECT_EQ(point_contents(world, Vec3(400, 0, 0)), CONTENTS_WATER | CONTENTS_LAVA);
    EXPECT_EQ(point_contents(world, Vec3(650, 0, 0)), CONTENTS_SLIME);
    struct Case {
        Vec3 feet;
        Immersion expected;
    };
    const Case cases[] = {
        {Vec3(0, 0, 50), {0, LiquidKind::Dry}},     {Vec3(0, 0, 20), {1, LiquidKind::Water}},
        {Vec3(0, 0, 0), {2, LiquidKind::Water}},    {Vec3(0, 0, -100), {3, LiquidKind::Water}},
        {Vec3(400, 0, -100), {3, LiquidKind::Lava}}, {Vec3(650, 0, 20), {1, LiquidKind::Slime}},
    };
    for (const Case& c : cases) {
        const Immersion got = liquid_level_at(world, c.feet);
        EXPECT_EQ(got.level, c.expected.level) << c.feet.x << " " << c.feet.z;
        EXPECT_EQ(got.kind, c.expected.kind) << c.feet.x << " " << c.feet.z;
    }
}

TEST(BoxTrace, SegmentAgainstBox) {
    struct Case {
        Vec3 s, e;
        std::optional<float> entry;
    };
    const Case cases[] = {
        {Vec3(-10, 0, 0), Vec3(10, 0, 0), 0.45f},       {Vec3(-10, 5, 0), Vec3(10, 5, 0), std::nullopt},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), 0.0f},          {Vec3(-10, 0, 0), Vec3(-5, 0, 0), std::nullopt},
        {Vec3(10, 0, 0), Vec3(-10, 0, 0), 0.45f},       {Vec3(-10, -10, 0), Vec3(10, 10, 0), 0.45f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(intersect_segment_box(c.s, c.e, Vec3(0), Vec3(1)), c.entry) << c.s.x << "," << c.s.y;
}

TEST(BoxTrace, NearestBoxHitLosesToTheWorld) {
    const std::vector<EntityBox> targets{{1, Vec3(70, 0, 0), Vec3(5)}, {2, Vec3(45, 0, 0), Vec3(5)}};
    const Vec3 s(0), e(100, 0, 0);
    {
        CollisionWorld world = build_box_world({});
        set_moving_entities(world, targets);
        const auto hit = find_nearest_box_hit({world, targets}, s, e, Vec3(0));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->id, 2u);
        EXPECT_EQ(hit->fraction, 0.4f);
    }
    {
        const CollisionWorld world = build_box_world(std::vector<BoxCorners>{{Vec3(20, -50, -50), Vec3(25, 50, 50)}});
        EXPECT_FALSE(find_nearest_box_hit({world, targets}, s, e, Vec3(0)));
    }
    {
        // The wall stops the sweep exactly at the target's entry fraction: the world wins.
        const CollisionWorld world =
            build_box_world(std::vector<BoxCorners>{{Vec3(40.03125f, -50, -50), Vec3(60, 50, 50)}});
        EXPECT_FALSE(find_nearest_box_hit({world, targets}, s, e, Vec3(0)));
    }
    CollisionWorld empty = build_box_world({});
    EXPECT_FALSE(find_nearest_box_hit({empty, {}}, s, e, Vec3(0)));
}

}  // namespace
}  // namespace orr
