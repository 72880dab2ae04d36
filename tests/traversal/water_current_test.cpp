#include <gtest/gtest.h>

#include <string>

#include "collision_test_maps.hpp"
#include "traversal/current/water_current.hpp"

namespace orr {
namespace {

using test::must;

WaterCurrent path(std::vector<Vec3> points, float speed = 100.0f) {
    WaterCurrent c;
    for (Vec3 p : points) c.nodes.push_back({p, speed, 256.0f, 200.0f, true});
    return c;
}

TEST(WaterCurrent, PushesUpToTheCap) {
    const CollisionWorld world = build_box_world({});
    const std::vector<WaterCurrent> currents{path({Vec3(0), Vec3(5000, 0, 0)})};
    Vec3 v(0);
    apply_water_currents(currents, world, Vec3(10, 0, 0), v);
    EXPECT_EQ(v, Vec3(100.0f / 6.0f, 0, 0));
    for (int i = 0; i < 40; ++i) apply_water_currents(currents, world, Vec3(10, 0, 0), v);
    EXPECT_NEAR(v.x, 200.0f, 1e-3f);
    EXPECT_LE(v.x, 200.0001f);
    // Outside the tube nothing changes.
    Vec3 outside(3, 4, 5);
    apply_water_currents(currents, world, Vec3(10, 300, 0), outside);
    EXPECT_EQ(outside, Vec3(3, 4, 5));
}

TEST(WaterCurrent, AtTheCapOnlyTheVerticalPushApplies) {
    const CollisionWorld world = build_box_world({});
    const std::vector<WaterCurrent> currents{path({Vec3(0), Vec3(3000, 0, 4000)})};
    Vec3 v(300, 0, 0);
    apply_water_currents(currents, world, Vec3(0, 0, 0), v);
    EXPECT_EQ(v.x, 300.0f);
    EXPECT_NEAR(v.z, 100.0f / 6.0f * 0.8f, 1e-4f);
}

TEST(WaterCurrent, DampingBrakesOpposingMotion) {
    const CollisionWorld world = build_box_world({});
    WaterCurrent c = path({Vec3(0), Vec3(5000, 0, 0)});
    c.damp_opposing = true;
    struct Case {
        Vec3 velocity;
        Vec3 expected;
    };
    const Case cases[] = {
        {Vec3(-120, 0, 0), Vec3(-80.0f + 100.0f / 6.0f, 0, 0)},          // head-on: two thirds kept
        {Vec3(60, 0, 0), Vec3(60.0f + 100.0f / 6.0f, 0, 0)},             // with the flow: no braking
        {Vec3(0, 0, 0), Vec3(100.0f / 6.0f, 0, 0)},                       // no direction: no braking
    };
    for (const Case& k : cases) {
        Vec3 v = k.velocity;
        apply_water_currents(std::span<const WaterCurrent>(&c, 1), world, Vec3(100, 0, 0), v);
        EXPECT_NEAR(v.x, k.expected.x, 1e-4f) << k.velocity.x;
        EXPECT_NEAR(v.y, k.expected.y, 1e-4f);
    }
}

TEST(WaterCurrent, SamplingSegmentsAndLookAhead) {
    WaterCurrent bend = path({Vec3(0), Vec3(100, 0, 0), Vec3(100, 100, 0)}, 100.0f);
    bend.nodes[1].speed = 40.0f;
    struct Case {
        std::string what;
        Vec3 point;
        Vec3 direction;
        float speed;
    };
    const Case cases[] = {
        {"look-ahead already past the bend", Vec3(50, 10, 0), Vec3(0, 1, 0), 70.0f},
        {"on the middle node: the earlier segment wins", Vec3(100, 0, 0), Vec3(0, 1, 0), 40.0f},
        {"second segment", Vec3(110, 20, 0), Vec3(0, 1, 0), 52.0f},
        {"look-ahead past the end: toward the last node", Vec3(110, 50, 0), Vec3(-10, 50, 0) / length3(Vec3(-10, 50, 0)), 70.0f},
        {"past the end: toward the last node", Vec3(100, 200, 0), Vec3(0, -1, 0), 100.0f},
    };
    for (const Case& c : cases) {
        const auto s = sample_water_current(c.point, bend);
        ASSERT_TRUE(s) << c.what;
        EXPECT_NEAR(length3(s->flow), c.speed, 1e-3f) << c.what;
        EXPECT_NEAR(dot3(s->flow / c.speed, c.direction), 1.0f, 1e-5f) << c.what;
    }
    const WaterCurrent slow = path({Vec3(0), Vec3(100, 0, 0), Vec3(100, 100, 0)}, 20.0f);
    const auto straight = sample_water_current(Vec3(10, 0, 0), slow);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->flow, Vec3(20, 0, 0));
    EXPECT_EQ(straight->cap, 200.0f);

    WaterCurrent off = bend;
    off.nodes[0].active = false;
    EXPECT_FALSE(sample_water_current(Vec3(50, 0, 0), off));
    EXPECT_FALSE(sample_water_current(Vec3(50, 400, 0), bend));
}

TEST(WaterCurrent, WaterOnlyPathsNeedWaterAtTheFeet) {
    test::MemoryMap m;
    m.box(Vec3(-1000, -1000, -500), Vec3(1000, 1000, 0), m.shader(CONTENTS_WATER));
    const CollisionWorld world = must(build_collision_world(m.world(), PLAYER_SOLID_MASK));
    const std::vector<MapEntity> entities{
        {{"classname", "info_grav_pathnode"}, {"origin", "0 0 -10"}, {"spawnflags", "1"}, {"target", "b"}},
        {{"classname", "info_grav_pathnode"}, {"origin", "500 0 -10"}, {"targetname", "b"}},
    };
    const auto currents = must(build_water_currents(entities, world));
    ASSERT_EQ(currents.size(), 1u);
    EXPECT_TRUE(currents[0].water_only);
    Vec3 above(0), below(0);
    apply_water_currents(currents, world, Vec3(100, 0, 20), above);
    apply_water_currents(currents, world, Vec3(100, 0, -20), below);
    EXPECT_EQ(above, Vec3(0));
    EXPECT_GT(below.x, 0.0f);
}

TEST(WaterCurrent, BuildingPathsFromEntities) {
    const CollisionWorld world = build_box_world({});
    using Entities = std::vector<MapEntity>;
    const Entities good{
        {{"classname", "info_grav_pathnode"}, {"origin", "0 0 0"}, {"spawnflags", "3"}, {"target", "n2"},
         {"speed", "50"}},
        {{"classname", "info_grav_pathnode"}, {"origin", "100 0 0"}, {"targetname", "n2"}, {"radius", "64"},
         {"maxspeed", "90"}},
        {{"classname", "info_grav_pathnode"}, {"origin", "0 500 0"}},  // not a start
    };
    const auto built = must(build_water_currents(good, world));
    ASSERT_EQ(built.size(), 1u);
    EXPECT_TRUE(built[0].damp_opposing);
    EXPECT_FALSE(built[0].water_only);
    ASSERT_EQ(built[0].nodes.size(), 2u);
    EXPECT_EQ(built[0].nodes[0].speed, 50.0f);
    EXPECT_EQ(built[0].nodes[0].radius, 256.0f);
    EXPECT_EQ(built[0].nodes[1].radius, 64.0f);
    EXPECT_EQ(built[0].nodes[1].maxspeed, 90.0f);
    EXPECT_EQ(built[0].nodes[1].speed, 100.0f);

    struct Case {
        std::string what;
        Entities entities;
        std::string error;
    };
    const Case cases[] = {
        {"loop",
         {{{"classname", "info_grav_pathnode"}, {"origin", "0 0 0"}, {"spawnflags", "1"}, {"target", "a"},
           {"targetname", "b"}},
          {{"classname", "info_grav_pathnode"}, {"origin", "9 0 0"}, {"targetname", "a"}, {"target", "b"}}},
         "Cyclic gravity path"},
        {"no origin",
         {{{"classname", "info_grav_pathnode"}, {"spawnflags", "1"}}},
         "Missing current origin"},
    };
    for (const Case& c : cases) {
        auto r = build_water_currents(c.entities, world);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().full(), c.error) << c.what;
    }
}

}  // namespace
}  // namespace orr
