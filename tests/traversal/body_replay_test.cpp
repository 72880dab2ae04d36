#include <gtest/gtest.h>

#include <bit>
#include <ios>
#include <vector>

#include "body_worlds.hpp"
#include "traversal/player_body.hpp"

namespace orr {
namespace {

// A course with a step, a block to mantle, a tall pillar and a wading pool.
CollisionWorld course() {
    return test::body_world(
        {test::FLOOR,
         {Vec3(200, -200, 0), Vec3(400, 200, 18)},
         {Vec3(700, -300, 0), Vec3(900, 300, 40)},
         {Vec3(-100, 500, 0), Vec3(100, 700, 300)}},
        {{Vec3(-900, -600, -10), Vec3(-400, 600, 30), CONTENTS_WATER}});
}

// Ten seconds of recorded input: (ticks, input) in order.
struct Segment {
    int ticks;
    MoveInput input;
};

MoveInput in(float x, float y, bool run = false, bool jump = false) {
    MoveInput m;
    m.wish = Vec2(x, y);
    m.run = run;
    m.jump = jump;
    return m;
}

const std::vector<Segment> RECORDING{
    {60, in(1, 0)},          {120, in(1, 0, true)},      {1, in(1, 0.3f, false, true)}, {119, in(0.7f, 0.7f)},
    {60, in(1, 0)},          {120, in(1, 0, true)},      {1, in(1, 0, false, true)},    {90, in(0, 0)},
    {440, in(-1, 0, true)},  {1, in(-1, 0, false, true)}, {188, in(-0.6f, -0.8f)},
};

struct Outcome {
    Vec3 feet;
    Vec3 velocity;
    std::uint64_t jumps, landings, climbs;
};

Outcome replay() {
    const CollisionWorld world = course();
    Player body = fresh_player_body(Vec3(0, 0, 0));
    int ticks = 0;
    for (const Segment& s : RECORDING)
        for (int i = 0; i < s.ticks; ++i) {
            step_player_body(body, world, s.input);
            ++ticks;
        }
    EXPECT_EQ(ticks, 1200);
    return {body.feet, body.velocity, body.jumps, body.landings, body.climbs};
}

bool same_bits(Vec3 a, Vec3 b) {
    for (int k = 0; k < 3; ++k)
        if (std::bit_cast<std::uint32_t>(a[k]) != std::bit_cast<std::uint32_t>(b[k])) return false;
    return true;
}

TEST(BodyReplay, TenSecondsOfInputLandBitForBit) {
    const Outcome first = replay();
    const Outcome second = replay();
    EXPECT_TRUE(same_bits(first.feet, second.feet));
    EXPECT_TRUE(same_bits(first.velocity, second.velocity));
    EXPECT_EQ(first.jumps, second.jumps);

    // Recorded from this replay when the step was written (printed as hex floats);
    // every build must land on exactly these bits. A change to the step's
    // arithmetic or to the order of its operations moves them.
    const Vec3 expected_feet(-0x1.0a193ap+9f, -0x1.50e848p+5f, 0x1.fffcp-6f);
    EXPECT_TRUE(same_bits(first.feet, expected_feet))
        << "final feet " << std::hexfloat << first.feet.x << " " << first.feet.y << " " << first.feet.z;
    EXPECT_EQ(first.jumps, 2u);
    EXPECT_EQ(first.climbs, 1u);
}

}  // namespace
}  // namespace orr
