#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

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

// What the world's pieces give a sweep when met one by one in the partition's
// order, written the plain way: the definition the tree's search keeps, ties
// included.
Trace trace_in_partition_order(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 half) {
    Trace trace;
    if (!world.tree) return trace;
    const Sweep sweep = make_sweep(start, end, half);
    std::vector<PieceNodeRef> pending{world.tree.root()};
    while (!pending.empty()) {
        const PieceNodeView node = *pending.back();
        pending.pop_back();
        if (!sweep_touches_box(sweep, node.bounds)) continue;
        if (!node.is_leaf()) {
            pending.push_back(node.second);
            pending.push_back(node.first);
            continue;
        }
        for (std::uint32_t i : node.leaf) {
            const CollisionPiece& piece = world.pieces[i];
            if (sweep_touches_box(sweep, piece.bounds)) trace_brush_planes(piece.planes, start, end, half, trace);
        }
    }
    return trace;
}

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same_trace(const Trace& a, const Trace& b) {
    return same_bits(a.fraction, b.fraction) && same_bits(a.normal.x, b.normal.x) &&
           same_bits(a.normal.y, b.normal.y) && same_bits(a.normal.z, b.normal.z) && a.start_solid == b.start_solid &&
           a.all_solid == b.all_solid;
}

struct Lcg {
    std::uint32_t state = 2024;
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
    float between(float a, float b) { return a + (b - a) * unit(); }
    template <class T>
    const T& pick(const std::vector<T>& from) { return from[next() % from.size()]; }
};

// Pieces made to meet sweeps at equal points and to overlap: floor tiles side
// by side, faces on one grid, blocks inside blocks, a beam across everything,
// and slabs leaning a little off an axis, whose planes reach past their bounds.
// A piece open along an axis leaves the search no margin it could trust, so
// every sweep takes the ordered walk.
CollisionWorld crowded_world(bool with_open_piece) {
    std::vector<CollisionPiece> pieces;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            pieces.push_back(box_piece(Vec3(i * 64.0f, j * 64.0f, -16), Vec3(i * 64.0f + 64, j * 64.0f + 64, 0)));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if ((i + j) % 2 == 0) {
                const Vec3 corner(i * 80.0f, j * 80.0f, 0);
                const float height = 32.0f + 16.0f * static_cast<float>(i);
                pieces.push_back(box_piece(corner + Vec3(16, 16, 0), corner + Vec3(48, 48, height)));
            }
    pieces.push_back(box_piece(Vec3(96, 96, 0), Vec3(224, 224, 64)));
    pieces.push_back(box_piece(Vec3(128, 128, 32), Vec3(160, 256, 96)));
    pieces.push_back(box_piece(Vec3(112, 40, 8), Vec3(200, 120, 40)));
    pieces.push_back(box_piece(Vec3(-32, 150, 100), Vec3(352, 158, 108)));
    const float lean = 0.004f;
    for (const Vec3& base : {Vec3(300, 0, 0), Vec3(0, 300, 0)}) {
        const bool along_x = base.x > 0;
        const Vec3 across = along_x ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        const Vec3 up(0, 0, 1);
        const Vec3 tilt = (along_x ? Vec3(1, 0, 0) : Vec3(0, 1, 0)) * lean;
        const Vec3 a = base, b = base + across * 320.0f + tilt * 320.0f, c = base + up * 200.0f;
        for (auto piece : {build_triangle_piece(a, b, c), build_triangle_piece(b, b + up * 200.0f, c)})
            if (piece) pieces.push_back(std::move(*piece));
    }
    for (auto piece : {build_triangle_piece(Vec3(20, 260, 0), Vec3(120, 300, 40), Vec3(60, 330, 90)),
                       build_triangle_piece(Vec3(250, 20, 60), Vec3(330, 90, 20), Vec3(260, 110, 120))})
        if (piece) pieces.push_back(std::move(*piece));
    // Pairs of blocks forming inner corners, met at once by a diagonal sweep
    // through the -X face of one and the -Y face of the other (mirrored).
    for (const Vec3& at : {Vec3(600, 0, 0), Vec3(900, 0, 0), Vec3(600, 500, 0), Vec3(900, 500, 0)}) {
        const Vec3 m = at.x > 700 ? Vec3(-1, 1, 1) : Vec3(1);
        const Vec3 n = at.y > 300 ? Vec3(1, -1, 1) : Vec3(1);
        auto block = [&](Vec3 a, Vec3 b) {
            const Vec3 p = at + a * m * n, q = at + b * m * n;
            pieces.push_back(box_piece(glm::min(p, q), glm::max(p, q)));
        };
        block(Vec3(100, 0, 0), Vec3(200, 400, 100));  // faces -X (mirrored: +X) at 100
        block(Vec3(-100, 100, 0), Vec3(200, 200, 100));  // faces -Y at 100
    }
    // A piece whose closing +X plane leans: it reaches 26.4 units past the
    // bounds it gives (tight at its far end), beside one whose bounds are loose.
    const Vec3 lean_normal = Vec3(1.0f, 0.0044f, 0.0f) / std::sqrt(1.0f + 0.0044f * 0.0044f);
    pieces.push_back({{{lean_normal, dot3(lean_normal, Vec3(1300, 0, 0))},
                       {Vec3(-1, 0, 0), -1250},
                       {Vec3(0, 1, 0), 6000},
                       {Vec3(0, -1, 0), 0},
                       {Vec3(0, 0, 1), 100},
                       {Vec3(0, 0, -1), 0}},
                      {Vec3(1250, 0, 0), Vec3(1273.6f, 6000, 100)}});
    CollisionPiece loose = box_piece(Vec3(1260, 5, 40), Vec3(1290, 15, 60));
    loose.bounds.maxs.x = 1350;
    pieces.push_back(std::move(loose));
    if (with_open_piece) {
        std::vector<Plane> open = test::box_planes(Vec3(2000, 0, 0), Vec3(2100, 100, 100));
        open.erase(open.begin());
        pieces.push_back({std::move(open), {Vec3(2000, 0, 0), Vec3(2100, 100, 100)}});
    }
    CollisionWorld world;
    world.pieces = std::move(pieces);
    world.tree = build_piece_tree(world.pieces);
    return world;
}

TEST(BoxTrace, TreeSearchKeepsThePartitionOrderResult) {
    const std::vector<Vec3> halves{Vec3(0), Vec3(1), Vec3(15, 15, 28), Vec3(40, 8, 3)};
    // Offsets that leave a box exactly at, within and beyond the trace epsilon of a grid face.
    const std::vector<float> rests{0.0f, TRACE_EPSILON, TRACE_EPSILON / 2, -TRACE_EPSILON / 2, 2 * TRACE_EPSILON};
    const std::vector<Vec3> grid_moves{Vec3(64, 0, 0),  Vec3(0, -64, 0),  Vec3(0, 0, -64), Vec3(48, 48, 0),
                                       Vec3(-48, 0, -48), Vec3(32, 32, -32), Vec3(0, 0, 0),  Vec3(8, -8, 0)};
    auto snap = [&](Lcg& r, float from, float to) { return std::round(r.between(from, to) / 8.0f) * 8.0f; };
    struct Sweep3 {
        Vec3 start, end, half;
    };
    struct Family {
        std::string what;
        std::function<Sweep3(Lcg&)> make;
    };
    const Family families[] = {
        {"anywhere",
         [&](Lcg& r) {
             const Vec3 s(r.between(-40, 360), r.between(-40, 360), r.between(-30, 220));
             const Vec3 d(r.between(-200, 200), r.between(-200, 200), r.between(-120, 120));
             return Sweep3{s, s + d, r.pick(halves)};
         }},
        {"from grid faces along axes and diagonals",
         [&](Lcg& r) {
             const Vec3 h = r.pick(halves);
             const Vec3 s = Vec3(snap(r, -16, 336), snap(r, -16, 336), snap(r, 0, 128)) + h +
                            Vec3(r.pick(rests), r.pick(rests), r.pick(rests));
             return Sweep3{s, s + r.pick(grid_moves), h};
         }},
        {"resting on the floor tiles",
         [&](Lcg& r) {
             const Vec3 h = r.pick(halves);
             const Vec3 s(snap(r, 0, 320), snap(r, 0, 320), h.z + r.pick(rests));
             return Sweep3{s, s + Vec3(r.between(-80, 80), r.between(-80, 80), r.between(-40, 8)), h};
         }},
        {"in place",
         [&](Lcg& r) {
             const Vec3 s(r.between(-40, 360), r.between(-40, 360), r.between(-30, 220));
             return Sweep3{s, s, r.pick(halves)};
         }},
        {"diagonally into the inner corners",
         [&](Lcg& r) {
             const Vec3 h = r.pick(halves);
             const Vec3 at(r.next() % 2 ? 600 : 900, r.next() % 2 ? 0 : 500, 0);
             const Vec3 m(at.x > 700 ? -1 : 1, at.y > 300 ? -1 : 1, 1);
             const float back = r.between(0, 60), on = r.between(1, 90);
             const Vec3 s = at + Vec3(100 - back, 100 - back, 0) * m - Vec3(h.x, h.y, 0) * m +
                            Vec3(0, 0, r.between(0, 100));
             return Sweep3{s, s + Vec3(back + on, back + on, 0) * m, h};
         }},
        {"across the leaning piece",
         [&](Lcg& r) {
             const Vec3 s(r.between(1280, 1500), r.between(0, 40), r.between(30, 70));
             return Sweep3{s, Vec3(r.between(1200, 1320), s.y, s.z), r.pick(halves)};
         }},
        {"short moves inside the stacked blocks",
         [&](Lcg& r) {
             const Vec3 s(r.between(90, 240), r.between(30, 260), r.between(0, 100));
             return Sweep3{s, s + Vec3(r.between(-40, 40), r.between(-40, 40), r.between(-40, 40)), r.pick(halves)};
         }},
    };
    for (const bool open : {false, true}) {
        const CollisionWorld world = crowded_world(open);
        EXPECT_EQ(std::isinf(world.tree.reach_past_bounds), open);
        for (const Family& family : families) {
            Lcg rng;
            for (int i = 0; i < 4000; ++i) {
                const Sweep3 c = family.make(rng);
                const Trace expected = trace_in_partition_order(world, c.start, c.end, c.half);
                const Trace t = trace_world_brushes(world, c.start, c.end, c.half);
                ASSERT_TRUE(same_trace(t, expected))
                    << (open ? "open world: " : "") << family.what << " #" << i << "\n from "
                    << vec3_text(c.start) << " to " << vec3_text(c.end) << " half " << vec3_text(c.half)
                    << "\n got      " << trace_text(t) << "\n expected " << trace_text(expected);
            }
        }

        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        const Sweep3 odd[] = {
            {Vec3(nan, 10, 10), Vec3(100, 10, 10), Vec3(1)},  {Vec3(10, 10, 10), Vec3(inf, 10, 10), Vec3(1)},
            {Vec3(10, 10, 10), Vec3(100, 10, 10), Vec3(inf)}, {Vec3(-inf, 100, 20), Vec3(100, 100, 20), Vec3(15)},
        };
        for (const Sweep3& c : odd)
            EXPECT_TRUE(same_trace(trace_world_brushes(world, c.start, c.end, c.half),
                                   trace_in_partition_order(world, c.start, c.end, c.half)))
                << vec3_text(c.start) << " to " << vec3_text(c.end) << " half " << vec3_text(c.half);
    }
}

}  // namespace
}  // namespace orr
