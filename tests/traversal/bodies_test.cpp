#include <gtest/gtest.h>

#include <string>

#include "body_worlds.hpp"
#include "traversal/bodies.hpp"

namespace orr {
namespace {

using test::body_world;
using test::FLOOR;

TEST(Bodies, PlaceAtACinematicEndPoint) {
    const CollisionWorld world =
        body_world({FLOOR, {Vec3(500, -100, 0), Vec3(600, 100, 200)}},
                   {{Vec3(-600, -100, -10), Vec3(-400, 100, 40), CONTENTS_WATER}});
    const Quat yaw = quat_xyzw(0, 0, std::sin(0.5f), std::cos(0.5f));
    struct Case {
        std::string what;
        Vec3 spot;
        float feet_z;
        bool grounded;
    };
    const Case cases[] = {
        {"floor 4 below", Vec3(0, 0, 4), 4.0f - 3.96875f, true},
        {"floor 8 below", Vec3(0, 0, 8), 8.0f - 7.96875f, true},
        {"floor 8.1 below", Vec3(0, 0, 8.1f), 8.1f, false},
    };
    for (const Case& c : cases) {
        Player body = fresh_player_body(Vec3(7));
        body.velocity = Vec3(1, 2, 3);
        body.rope = RopeGrip{1, 50, 0};
        body.script_motion = 1;
        ASSERT_TRUE(place_player_body_at(body, world, Transform{yaw, c.spot})) << c.what;
        EXPECT_NEAR(body.feet.z, c.feet_z, 1e-5f) << c.what;
        EXPECT_EQ(body.grounded, c.grounded) << c.what;
        EXPECT_EQ(body.ground_normal, Vec3(0, 0, 1)) << c.what;
        EXPECT_EQ(body.velocity, Vec3(0)) << c.what;
        EXPECT_FALSE(body.rope);
        EXPECT_EQ(body.rope_cooldown, 0.5f);
        EXPECT_EQ(body.ledge_cooldown, 0.0f);  // no ledge was held
        EXPECT_EQ(body.script_motion, 0);
        EXPECT_NEAR(body.script_facing, 1.0f, 1e-6f);
    }
    Player hanging = fresh_player_body(Vec3(0));
    hanging.ledge = Hang{};
    ASSERT_TRUE(place_player_body_at(hanging, world, Transform{QUAT_IDENTITY, Vec3(-500, 0, 0)}));
    EXPECT_FALSE(hanging.ledge);
    EXPECT_EQ(hanging.ledge_cooldown, 0.5f);
    EXPECT_TRUE(hanging.swimming);

    Player blocked = fresh_player_body(Vec3(7));
    const auto refused = place_player_body_at(blocked, world, Transform{QUAT_IDENTITY, Vec3(550, 0, 10.5f)});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().full(), "Cinematic endpoint obstructed: Vec3(550.0, 0.0, 10.5)");
    EXPECT_EQ(blocked.feet, Vec3(7));
}

TEST(Bodies, FloorOfAModel) {
    struct Case {
        float normal_z;
        bool floor;
    };
    const Case cases[] = {{1.0f, true}, {0.66f, true}, {0.65f, false}};
    for (const Case& c : cases) {
        const ModelShape slope = test::slope_block(c.normal_z);
        const Vec3 n = test::slope_normal(c.normal_z);
        const float offset = std::fabs(n.x) * 15.0f + std::fabs(n.z) * 28.0f;
        const Vec3 feet(0, 0, offset / n.z + 1.0f - 28.0f);  // the box 1 unit above the surface
        EXPECT_EQ(on_model_floor(slope, feet), c.floor) << c.normal_z;
    }
}

TEST(Bodies, RidersAreCarriedAllOrNothing) {
    const ModelShape lift_before = box_model_shape(Vec3(-100, -100, -20), Vec3(100, 100, 0));
    const ModelShape lift_after = box_model_shape(Vec3(-100, -100, -10), Vec3(100, 100, 10));
    const Transform before{QUAT_IDENTITY, Vec3(0, 0, 0)}, after{QUAT_IDENTITY, Vec3(0, 0, 10)};
    const CollisionWorld open = body_world({});

    Player rider = fresh_player_body(Vec3(0, 0, TRACE_EPSILON));
    Player bystander = fresh_player_body(Vec3(500, 0, 0));
    std::vector<Player*> bodies{&rider, &bystander};
    ASSERT_TRUE(carry_bodies_with_model(open, lift_before, lift_after, before, after, true, bodies));
    EXPECT_NEAR(rider.feet.z, 10.0f + TRACE_EPSILON, 1e-3f);
    EXPECT_TRUE(rider.grounded);
    EXPECT_EQ(bystander.feet, Vec3(500, 0, 0));

    // A jumping body is not carried; the lift would overlap it, so the move is refused.
    Player jumper = fresh_player_body(Vec3(0, 0, TRACE_EPSILON));
    jumper.velocity.z = 5.0f;
    std::vector<Player*> jumping{&jumper};
    EXPECT_FALSE(carry_bodies_with_model(open, lift_before, lift_after, before, after, true, jumping));
    EXPECT_EQ(jumper.feet, Vec3(0, 0, TRACE_EPSILON));
    Player unmoved = fresh_player_body(Vec3(0, 0, TRACE_EPSILON));
    EXPECT_FALSE(carry_bodies_with_model(open, lift_before, lift_after, before, after, false,
                                         std::vector<Player*>{&unmoved}));

    // Two riders, the second under a low ceiling: nobody moves.
    const CollisionWorld ceiling = body_world({{Vec3(40, -100, 60), Vec3(100, 100, 80)}});
    Player first = fresh_player_body(Vec3(-50, 0, TRACE_EPSILON));
    Player second = fresh_player_body(Vec3(70, 0, TRACE_EPSILON));
    std::vector<Player*> two{&first, &second};
    EXPECT_FALSE(carry_bodies_with_model(ceiling, lift_before, lift_after, before, after, true, two));
    EXPECT_EQ(first.feet, Vec3(-50, 0, TRACE_EPSILON));
    EXPECT_EQ(second.feet, Vec3(70, 0, TRACE_EPSILON));
}

TEST(Bodies, StandingOnTheModelOrTheWorld) {
    const ModelShape lift = box_model_shape(Vec3(-100, -100, -20), Vec3(100, 100, 0));
    const CollisionWorld level = body_world({{Vec3(-300, -300, -20), Vec3(300, 300, 0)}});
    const CollisionWorld lower = body_world({{Vec3(-300, -300, -40), Vec3(300, 300, -2)}});
    const Vec3 feet(0, 0, TRACE_EPSILON);
    EXPECT_FALSE(stands_on_model(level, lift, feet, false));
    EXPECT_TRUE(stands_on_model(level, lift, feet, true));  // a pure lift takes the coinciding hit
    EXPECT_TRUE(stands_on_model(lower, lift, feet, false));
    EXPECT_TRUE(stands_on_model(body_world({}), lift, feet, false));
    EXPECT_FALSE(stands_on_model(body_world({}), lift, Vec3(0, 0, 10), false));
}

TEST(Bodies, ClearHeightsPathPointsAndLights) {
    const CollisionWorld world = body_world({{Vec3(-100, -100, 100), Vec3(100, 100, 120)}});
    const auto clear = probe_clear_heights({0, 30, 60, 90, 100, 200}, world, Vec3(0), Vec3(0, 0, 10), Vec3(10));
    EXPECT_EQ(clear, (std::array<bool, 6>{true, true, true, false, false, true}));

    const CollisionWorld high = body_world({{Vec3(-4000, -4000, 1400), Vec3(4000, 4000, 1520)}});
    const std::vector<MapEntity> entities{
        {{"classname", "info_pathnode"}, {"origin", "0 0 1600"}},
        {{"classname", "info_waypoint"}, {"origin", "0 5800 1600"}},  // y at 5800 exactly: dropped
        {{"classname", "info_pathnode"}, {"origin", "10 20 1530"}},
        {{"classname", "info_notnull"}, {"origin", "0 0 1600"}},
        {{"classname", "info_pathnode"}, {"origin", "0 0"}},
    };
    const auto points = collect_raised_path_points(entities, high);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].z, 1520.0f, 0.05f);
    EXPECT_EQ(points[1].x, 10.0f);
    const CollisionWorld at_1500 = body_world({{Vec3(-4000, -4000, 1400), Vec3(4000, 4000, 1500)}});
    const std::vector<MapEntity> one{{{"classname", "info_pathnode"}, {"origin", "0 0 1510"}}};
    const auto low = collect_raised_path_points(one, at_1500);
    ASSERT_EQ(low.size(), 1u);  // the floor point lies 1/32 above 1500
    EXPECT_GT(low[0].z, 1500.0f);

    struct Light {
        Vec3 position;
        int tag;
    };
    const CollisionWorld wall = body_world({{Vec3(99, -100, -100), Vec3(100, 100, 100)}});
    std::vector<Light> lights{{Vec3(50, 0, 0), 1}, {Vec3(101, 0, 0), 2}, {Vec3(0, 300, 0), 3}};
    drop_occluded_lights(lights, wall, Vec3(0));
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].tag, 1);
    EXPECT_EQ(lights[1].tag, 3);
}

}  // namespace
}  // namespace orr
