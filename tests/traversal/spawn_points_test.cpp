#include <gtest/gtest.h>

#include <string>

#include "body_worlds.hpp"
#include "traversal/spawn_points.hpp"

namespace orr {
namespace {

using test::body_world;
using test::FLOOR;

TEST(SpawnPoints, FeetHeightSearch) {
    const CollisionWorld world = body_world({FLOOR, {Vec3(1000, -100, 0), Vec3(1200, 100, 2000)}},
                                            {{Vec3(-600, -100, -10), Vec3(-400, 100, 40), CONTENTS_WATER}});
    struct Case {
        std::string what;
        Vec3 point;
        std::optional<float> feet_z;
        bool grounded, swimming;
    };
    const Case cases[] = {
        {"48 above the floor: on it", Vec3(0, 0, 48), 0.0f, true, false},
        {"30 above: the first clear 8-unit step", Vec3(0, 0, 30), 6.0f, false, false},
        {"buried in the floor: lifted", Vec3(0, 0, -40), 0.0f, true, false},
        {"inside a pillar: obstructed", Vec3(1100, 0, 500), std::nullopt, false, false},
        {"waist-deep water", Vec3(-500, 0, 48), 0.0f, false, true},
    };
    for (const Case& c : cases) {
        const auto body = spawn_player_motion_at(world, c.point);
        ASSERT_EQ(body.has_value(), c.feet_z.has_value()) << c.what;
        if (!body) continue;
        EXPECT_EQ(body->feet, Vec3(c.point.x, c.point.y, *c.feet_z)) << c.what;
        EXPECT_EQ(body->grounded, c.grounded) << c.what;
        EXPECT_EQ(body->swimming, c.swimming) << c.what;
        EXPECT_EQ(body->ground_normal, Vec3(0, 0, 1)) << c.what;
        EXPECT_FALSE(body->ledge || body->rope || body->climb) << c.what;
    }
}

TEST(SpawnPoints, StandingSafety) {
    // The floor ends at x = 10; a knee-deep puddle lies far off.
    const CollisionWorld world = body_world({{Vec3(-4000, -4000, -64), Vec3(10, 4000, 0)}},
                                            {{Vec3(-3000, -100, -10), Vec3(-2000, 100, 10), CONTENTS_SLIME}});
    struct Case {
        std::string what;
        Vec3 feet;
        bool strict, light;
    };
    const Case cases[] = {
        {"open floor", Vec3(-500, 0, 0), true, true},
        {"15 from the edge", Vec3(-15, 0, 0), true, true},
        {"5 from the edge", Vec3(-5, 0, 0), false, false},
        {"2.5 above the floor", Vec3(-500, 0, 2.5f), true, true},
        {"4 above the floor", Vec3(-500, 0, 4), true, false},
        {"in the floor", Vec3(-500, 0, -1), false, false},
        {"in slime", Vec3(-2500, 0, 0), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_safe_standing_at(world, c.feet), c.strict) << c.what;
        EXPECT_EQ(probe_standing_spot(world, c.feet), c.light) << c.what;
    }
}

TEST(SpawnPoints, StepProbeMovesWholeOrNotAtAll) {
    const CollisionWorld world = body_world(
        {FLOOR, {Vec3(40, -100, 0), Vec3(200, 100, 12)}, {Vec3(-300, -100, 0), Vec3(-200, 100, 200)}},
        {{Vec3(-100, 300, -10), Vec3(100, 500, 10), CONTENTS_LAVA}});
    const Vec3 half(16, 16, 32);
    struct Case {
        std::string what;
        Vec3 bottom, move;
        std::uint32_t allowed;
        std::optional<Vec3> to;  // none: stays
    };
    const Case cases[] = {
        {"onto a 12-unit step", Vec3(0, 0, 0), Vec3(60, 0, 0), 0, Vec3(60, 0, 12)},
        {"flat", Vec3(0, 0, 0), Vec3(0, 60, 0), 0, Vec3(0, 60, 0)},
        {"into a tall wall", Vec3(-150, 0, 0), Vec3(-60, 0, 0), 0, std::nullopt},
        {"into lava, not allowed", Vec3(0, 330, 0), Vec3(0, 60, 0), 0, std::nullopt},
        {"into lava, allowed", Vec3(0, 330, 0), Vec3(0, 60, 0), CONTENTS_LAVA, Vec3(0, 390, 0)},
        {"off the world", Vec3(3990, 0, 0), Vec3(60, 0, 0), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const Vec3 got = step_probe(world, c.bottom, c.move, half, c.allowed);
        const Vec3 expected = c.to.value_or(c.bottom);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], 0.2f) << c.what;
        if (!c.to) {
            EXPECT_EQ(got, c.bottom) << c.what;
        }
    }
}

}  // namespace
}  // namespace orr
