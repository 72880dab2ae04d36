#include <gtest/gtest.h>

#include <string>

#include "body_worlds.hpp"
#include "traversal/body_moves.hpp"
#include "traversal/player_body.hpp"

namespace orr {
namespace {

using test::body_world;
using test::FLOOR;

void run(Player& body, const CollisionWorld& world, const MoveInput& input, int ticks,
         std::span<const WaterCurrent> currents = {}) {
    for (int i = 0; i < ticks; ++i) step_player_body(body, world, input, currents);
}

MoveInput wish(float x, float y) {
    MoveInput in;
    in.wish = Vec2(x, y);
    return in;
}

TEST(PlayerBody, WalkingAcceleratesToTheTargetSpeed) {
    const CollisionWorld world = body_world({FLOOR});
    struct Case {
        std::string what;
        bool run;
        int ticks;
        float speed;
    };
    const Case cases[] = {{"walk", false, 7, 104.0f}, {"run", true, 22, 320.0f}};
    for (const Case& c : cases) {
        Player body = fresh_player_body(Vec3(0));
        MoveInput in = wish(1, 0);
        in.run = c.run;
        run(body, world, in, c.ticks - 1);
        EXPECT_LT(body.velocity.x, c.speed) << c.what;
        run(body, world, in, 1);
        EXPECT_EQ(body.velocity.x, c.speed) << c.what;
        EXPECT_TRUE(body.grounded) << c.what;
        EXPECT_EQ(body.feet.z, 0.0f) << c.what;
        EXPECT_GT(body.feet.x, 0.0f) << c.what;
    }
}

TEST(PlayerBody, GroundStopsAndAirKeepsMoving) {
    const CollisionWorld world = body_world({FLOOR});
    Player ground = fresh_player_body(Vec3(0));
    ground.grounded = true;
    ground.velocity = Vec3(104, 0, 0);
    run(ground, world, MoveInput{}, 6);
    EXPECT_GT(ground.velocity.x, 0.0f);
    run(ground, world, MoveInput{}, 1);
    EXPECT_EQ(ground.velocity.x, 0.0f);

    Player air = fresh_player_body(Vec3(0, 0, 1000));
    air.velocity = Vec3(50, 20, 0);
    run(air, world, MoveInput{}, 30);
    EXPECT_EQ(air.velocity.x, 50.0f);
    EXPECT_EQ(air.velocity.y, 20.0f);
    EXPECT_FALSE(air.grounded);
}

TEST(PlayerBody, JumpFallAndLand) {
    const CollisionWorld world = body_world({FLOOR});
    Player body = fresh_player_body(Vec3(0));
    run(body, world, MoveInput{}, 1);
    ASSERT_TRUE(body.grounded);
    // A fresh body counts as airborne, so its first tick on the floor is a landing.
    EXPECT_EQ(body.landings, 1u);
    MoveInput jump;
    jump.jump = true;
    run(body, world, jump, 1);
    EXPECT_EQ(body.jumps, 1u);
    EXPECT_FALSE(body.grounded);
    EXPECT_EQ(body.velocity.z, (400.0f - 3.3333335f) - 3.3333335f);
    int ticks = 0;
    while (!body.grounded && ticks < 400) {
        run(body, world, MoveInput{}, 1);
        ++ticks;
    }
    ASSERT_TRUE(body.grounded);
    EXPECT_EQ(body.landings, 2u);
    EXPECT_NEAR(ticks, 119, 2);  // up and down at 800 per second squared: about one second
    EXPECT_GT(body.landing_speed, 390.0f);
    EXPECT_LT(body.landing_speed, 410.0f);
    EXPECT_NEAR(body.feet.z, 0.0f, TRACE_EPSILON + 1e-4f);
    EXPECT_EQ(body.velocity.z, 0.0f);
}

TEST(PlayerBody, StepsUpEighteenButNotNineteen) {
    struct Case {
        float height;
        bool climbs;
    };
    const Case cases[] = {{18.0f, true}, {19.0f, false}};
    for (const Case& c : cases) {
        const CollisionWorld world = body_world({FLOOR, {Vec3(200, -100, 0), Vec3(400, 100, c.height)}});
        Player body = fresh_player_body(Vec3(100, 0, 0));
        run(body, world, wish(1, 0), 180);
        if (c.climbs) {
            EXPECT_GT(body.feet.x, 215.0f) << c.height;
            EXPECT_NEAR(body.feet.z, c.height, 0.05f) << c.height;
            EXPECT_TRUE(body.grounded);
        } else {
            EXPECT_LE(body.feet.x, 185.0f) << c.height;
            EXPECT_EQ(body.feet.z, 0.0f) << c.height;
        }
    }
}

TEST(PlayerBody, SlopesAtTheWalkableLimit) {
    struct Case {
        float normal_z;
        bool stands;
    };
    const Case cases[] = {{0.65f, true}, {0.64f, false}};
    for (const Case& c : cases) {
        const CollisionWorld world = body_world({}, {}, {test::slope_block(c.normal_z)});
        Player body = fresh_player_body(Vec3(100, 0, 300));
        bool ever_grounded = false;
        for (int i = 0; i < 240; ++i) {
            run(body, world, MoveInput{}, 1);
            ever_grounded = ever_grounded || body.grounded;
        }
        EXPECT_EQ(ever_grounded, c.stands) << c.normal_z;
        if (c.stands) {
            EXPECT_TRUE(body.grounded);
            EXPECT_EQ(body.ground_normal, test::slope_normal(c.normal_z));
            EXPECT_NEAR(body.velocity.x, 0.0f, 1e-3f);  // standing still on the slope
        }
    }
}

TEST(PlayerBody, SwimmingTreadingAndCurrents) {
    const CollisionWorld world =
        body_world({{Vec3(-4000, -4000, -464), Vec3(4000, 4000, -400)}},
                   {{Vec3(-4000, -4000, -400), Vec3(4000, 4000, 0), CONTENTS_WATER}});
    Player body = fresh_player_body(Vec3(0, 0, -200));
    run(body, world, MoveInput{}, 1);
    EXPECT_TRUE(body.swimming);
    EXPECT_EQ(body.immersion.level, 3);
    EXPECT_EQ(body.feet, Vec3(0, 0, -200));  // no gravity in the water

    MoveInput rise;
    rise.rise = 1.0f;
    run(body, world, rise, 600);
    EXPECT_TRUE(body.swimming);
    EXPECT_EQ(body.immersion.level, 2);
    EXPECT_NEAR(body.feet.z, -44.0f, 1.0f);  // treading with the surface 44 above the feet
    const float treading = body.feet.z;
    run(body, world, rise, 60);
    EXPECT_NEAR(body.feet.z, treading, 0.05f);

    Player drifting = fresh_player_body(Vec3(0, 0, -200));
    WaterCurrent current;
    current.nodes = {{Vec3(-1000, 0, -200), 100, 256, 200, true}, {Vec3(1000, 0, -200), 100, 256, 200, true}};
    const std::vector<WaterCurrent> currents{current};
    run(drifting, world, MoveInput{}, 120, currents);
    EXPECT_GT(drifting.feet.x, 100.0f);
    EXPECT_NEAR(drifting.feet.y, 0.0f, 1e-3f);
}

TEST(PlayerBody, DrowningAndLiquidDamage) {
    const CollisionWorld deep = body_world({}, {{Vec3(-4000, -4000, -4000), Vec3(4000, 4000, 0), CONTENTS_WATER}});
    Player body = fresh_player_body(Vec3(0, 0, -500));
    run(body, deep, MoveInput{}, 600);
    EXPECT_EQ(body.breath.hits, 0u);
    run(body, deep, MoveInput{}, 1);  // the first tick past 5.00000001 s
    EXPECT_EQ(body.breath.hits, 1u);
    EXPECT_EQ(body.liquid_damage, 12.0f);
    run(body, deep, MoveInput{}, 59);
    EXPECT_EQ(body.breath.hits, 1u);
    run(body, deep, MoveInput{}, 1);
    EXPECT_EQ(body.breath.hits, 2u);
    body.feet = Vec3(0, 0, 100);  // surfacing resets the clock, not the hits
    run(body, deep, MoveInput{}, 1);
    EXPECT_EQ(body.breath.submerged, 0.0);
    EXPECT_EQ(body.breath.hits, 2u);

    struct Case {
        std::uint32_t contents;
        float per_tick;
    };
    const Case cases[] = {{CONTENTS_LAVA, 50.0f / 120.0f}, {CONTENTS_SLIME, 16.0f / 120.0f}, {CONTENTS_WATER, 0.0f}};
    for (const Case& c : cases) {
        const CollisionWorld pool = body_world({FLOOR}, {{Vec3(-500, -500, -10), Vec3(500, 500, 40), c.contents}});
        Player wader = fresh_player_body(Vec3(0));
        run(wader, pool, MoveInput{}, 1);
        EXPECT_EQ(wader.immersion.level, 2) << c.contents;
        EXPECT_EQ(wader.liquid_damage, c.per_tick) << c.contents;
        run(wader, pool, MoveInput{}, 1);
        EXPECT_EQ(wader.liquid_damage, c.per_tick + c.per_tick) << c.contents;
    }
}

TEST(PlayerBody, WadingSlowsWalking) {
    const CollisionWorld pool = body_world({FLOOR}, {{Vec3(-5000, -500, -10), Vec3(5000, 500, 10), CONTENTS_WATER}});
    Player body = fresh_player_body(Vec3(0));
    run(body, pool, wish(1, 0), 30);
    EXPECT_EQ(body.immersion.level, 1);
    EXPECT_FALSE(body.swimming);
    EXPECT_EQ(body.velocity.x, 104.0f * 0.7f);
}

TEST(PlayerBody, SteamLifts) {
    CollisionWorld world = body_world({FLOOR});
    PushEntity steam;
    steam.shape = box_model_shape(Vec3(-100, -100, 0), Vec3(100, 100, 1000));
    steam.accelerate = true;
    steam.speed = -1.0f;
    steam.vector = Vec3(0, 0, 1);
    world.movement.pushes.push_back(steam);
    Player body = fresh_player_body(Vec3(0));
    run(body, world, MoveInput{}, 1);
    EXPECT_TRUE(body.steam);
    EXPECT_FALSE(body.grounded);
    EXPECT_EQ(body.velocity.z, 0.8333334f + 0.8333334f);
    EXPECT_EQ(body.updraft_time, 0.1f);
}

TEST(PlayerBody, MantleOntoABlock) {
    struct Case {
        float height;
        bool climbs;
    };
    const Case cases[] = {{17.0f, false}, {40.0f, true}, {64.0f, true}, {65.0f, false}};
    for (const Case& c : cases) {
        const CollisionWorld world = body_world({FLOOR, {Vec3(100, -200, 0), Vec3(400, 200, c.height)}});
        Player body = fresh_player_body(Vec3(80, 0, 0));
        run(body, world, MoveInput{}, 1);
        MoveInput in = wish(1, 0);
        in.jump = true;
        run(body, world, in, 1);
        EXPECT_EQ(body.climb.has_value(), c.climbs) << c.height;
        if (!c.climbs) continue;
        EXPECT_EQ(body.climbs, 1u);
        EXPECT_EQ(body.climb_height, body.climb->end.z - 0.0f);
        run(body, world, MoveInput{}, 80);
        EXPECT_FALSE(body.climb.has_value());
        EXPECT_TRUE(body.grounded);
        EXPECT_NEAR(body.feet.z, c.height, 0.05f) << c.height;
        EXPECT_GT(body.feet.x, 100.0f);
    }
}

TEST(PlayerBody, RopeGrabSwingAndRelease) {
    CollisionWorld world = body_world({FLOOR});
    world.movement.ropes.push_back(RopeEntity{9, 3, Vec3(0, 0, 100), Vec3(0, 0, 400), 300.0f, true});
    // Airborne within 28 of the rope: caught without the use key.
    Player body = fresh_player_body(Vec3(10, 0, 200));
    run(body, world, MoveInput{}, 1);
    ASSERT_TRUE(body.rope);
    EXPECT_EQ(body.rope->id, 9u);
    EXPECT_EQ(body.script_motion, 1);
    EXPECT_NEAR(length3(body.feet + Vec3(0, 0, 40) - Vec3(0, 0, 400)), body.rope->length, 0.1f);
    MoveInput climb;
    climb.rise = 1.0f;
    run(body, world, climb, 2);
    EXPECT_EQ(body.rope->rise, 1.0f);
    MoveInput release;
    release.rope_edge = true;
    run(body, world, release, 1);
    EXPECT_FALSE(body.rope);
    EXPECT_EQ(body.script_motion, 0);
    EXPECT_EQ(body.knockback_time, 0.2f);
    // A grounded body grabs only with the use key.
    Player standing = fresh_player_body(Vec3(10, 0, 0));
    standing.grounded = true;
    world.movement.ropes[0].length = 380.0f;
    run(standing, world, MoveInput{}, 2);
    EXPECT_FALSE(standing.rope);
    run(standing, world, release, 1);
    EXPECT_TRUE(standing.rope);
    // Detaching every rope drops the grip.
    world.movement.flag = true;
    run(standing, world, MoveInput{}, 1);
    EXPECT_FALSE(standing.rope);
    EXPECT_EQ(standing.rope_cooldown, 0.5f);
}

TEST(PlayerBody, LedgeCatchAndPullUp) {
    const CollisionWorld world = body_world({FLOOR, {Vec3(100, -500, 0), Vec3(400, 500, 120)}});
    Player body = fresh_player_body(Vec3(84, 0, 60));
    MoveInput toward = wish(1, 0);
    run(body, world, toward, 1);
    ASSERT_TRUE(body.ledge);
    EXPECT_EQ(body.ledge->forward, Vec2(1, 0));
    EXPECT_NEAR(body.ledge->top, 120.0f + TRACE_EPSILON, 1e-3f);
    EXPECT_EQ(body.feet.z, body.ledge->top - HANG_DROP);
    EXPECT_TRUE(body.ledge->forward_held);
    // Holding forward does not pull up; a fresh press does.
    run(body, world, toward, 5);
    EXPECT_FALSE(body.ledge->pulling);
    run(body, world, MoveInput{}, 1);
    run(body, world, toward, 1);
    ASSERT_TRUE(body.ledge);
    EXPECT_TRUE(body.ledge->pulling);
    run(body, world, MoveInput{}, 300);
    EXPECT_FALSE(body.ledge);
    EXPECT_TRUE(body.grounded);
    EXPECT_EQ(body.climbs, 1u);
    EXPECT_NEAR(body.feet.z, 120.0f, 0.2f);
    EXPECT_GT(body.feet.x, 100.0f);
}

TEST(PlayerBody, LetGoOfALedge) {
    const CollisionWorld world = body_world({FLOOR, {Vec3(100, -500, 0), Vec3(400, 500, 120)}});
    Player body = fresh_player_body(Vec3(84, 0, 60));
    run(body, world, wish(1, 0), 1);
    ASSERT_TRUE(body.ledge);
    MoveInput down;
    down.rise = -1.0f;
    run(body, world, down, 1);
    EXPECT_FALSE(body.ledge);
    EXPECT_LT(body.velocity.z, -30.0f);
    EXPECT_GT(body.ledge_cooldown, 0.49f);
    // Falling onward, the cooldown keeps the same ledge from being caught at once.
    run(body, world, wish(1, 0), 10);
    EXPECT_FALSE(body.ledge);
}

TEST(PlayerBody, ClipMotionAgainstPlanes) {
    struct Case {
        std::string what;
        Vec3 v;
        std::vector<Vec3> normals;
        Vec3 expected;
    };
    const float r = 0.70710677f;
    const Case cases[] = {
        {"away from the plane", Vec3(1, 0, 0), {Vec3(1, 0, 0)}, Vec3(1, 0, 0)},
        {"into a wall", Vec3(1, 1, 0), {Vec3(-1, 0, 0)}, Vec3(0, 1, 0)},
        {"into a crease", Vec3(1, 1, -1), {Vec3(-1, 0, 0), Vec3(0, 0, 1)}, Vec3(0, 1, 0)},
        {"into a corner", Vec3(1, 1, 0), {Vec3(-1, 0, 0), Vec3(0, -1, 0)}, Vec3(0, 0, 0)},
        {"along a V", Vec3(0, 1, -1), {Vec3(r, 0, r), Vec3(-r, 0, r)}, Vec3(0, 1, 0)},
        {"no planes", Vec3(3, 4, 5), {}, Vec3(3, 4, 5)},
    };
    for (const Case& c : cases) {
        const Vec3 got = clip_motion_against_planes(c.v, c.normals);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-6f) << c.what;
    }
}

TEST(PlayerBody, SlideMoveAlongAWall) {
    const CollisionWorld world = body_world({FLOOR, {Vec3(100, -500, 0), Vec3(200, 500, 200)}});
    const SlideResult r = slide_move(world, Vec3(84, 0, 0), Vec3(120, 120, 0));
    EXPECT_NEAR(r.feet.x, 85.0f - TRACE_EPSILON, 1e-3f);
    EXPECT_NEAR(r.feet.y, 1.0f, 1e-3f);
    EXPECT_EQ(r.velocity.x, 0.0f);
    EXPECT_EQ(r.velocity.y, 120.0f);
    const SlideResult stuck = slide_move(world, Vec3(90, 0, 0), Vec3(0, 120, 0));
    EXPECT_EQ(stuck.velocity, Vec3(0));
    EXPECT_EQ(stuck.feet, Vec3(90, 0, 0));
}

TEST(PlayerBody, FreshBodies) {
    const auto [a, b] = new_player_body_pair(Vec3(1, 2, 3), Vec3(4, 5, 6));
    EXPECT_EQ(a.feet, Vec3(1, 2, 3));
    EXPECT_EQ(b.feet, Vec3(4, 5, 6));
    EXPECT_EQ(a.ground_normal, Vec3(0, 0, 1));
    EXPECT_EQ(b.immersion, (Immersion{0, LiquidKind::Dry}));
    EXPECT_FALSE(a.grounded || a.ledge || a.rope || a.climb || a.swimming || a.boosted);
}

}  // namespace
}  // namespace orr
