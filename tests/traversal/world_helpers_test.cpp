#include "traversal/world_helpers.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orr {
namespace {

RopeEntity rope(std::uint64_t entity, Vec3 top, float length) {
    RopeEntity r;
    r.entity = entity;
    r.top = top;
    r.length = length;
    return r;
}

// A pillar at x 200..264 to block lines of sight; ropes hang from z 200.
CollisionWorld world_with(std::vector<RopeEntity> ropes) {
    const BoxCorners pillar[] = {{Vec3(200.0f, -32.0f, 0.0f), Vec3(264.0f, 32.0f, 300.0f)}};
    CollisionWorld world = build_box_world(pillar);
    world.movement.ropes = std::move(ropes);
    return world;
}

std::optional<std::uint64_t> near(const CollisionWorld& world, Vec3 point) {
    auto found = find_world_body_near(world, point, 76.0f);
    if (!found) return std::nullopt;
    return found->entity;
}

TEST(RopeReach, BelowTheReachOnAClearLineToTheHangingSpan) {
    const CollisionWorld world = world_with({rope(7, Vec3(0.0f, 0.0f, 200.0f), 150.0f)});
    EXPECT_EQ(near(world, Vec3(75.0f, 0.0f, 100.0f)), 7u);
    EXPECT_EQ(near(world, Vec3(76.0f, 0.0f, 100.0f)), std::nullopt);  // exactly the reach is out
    // Above the span the grab point is 24 below the top: (0, 0, 176).
    EXPECT_EQ(near(world, Vec3(0.0f, 0.0f, 251.0f)), 7u);
    EXPECT_EQ(near(world, Vec3(0.0f, 0.0f, 252.0f)), std::nullopt);
}

TEST(RopeReach, ShortDetachedBlockedAndMarkedRopesAreNone) {
    EXPECT_EQ(near(world_with({rope(1, Vec3(0.0f, 0.0f, 200.0f), 32.0f)}), Vec3(10.0f, 0.0f, 190.0f)), std::nullopt);
    RopeEntity detached = rope(2, Vec3(0.0f, 0.0f, 200.0f), 150.0f);
    detached.flag = false;
    EXPECT_EQ(near(world_with({detached}), Vec3(10.0f, 0.0f, 100.0f)), std::nullopt);
    // Behind the pillar, and from inside it.
    const CollisionWorld behind = world_with({rope(3, Vec3(270.0f, 0.0f, 200.0f), 150.0f)});
    EXPECT_EQ(near(behind, Vec3(280.0f, 60.0f, 100.0f)), 3u);
    EXPECT_EQ(near(behind, Vec3(195.0f, 0.0f, 100.0f)), std::nullopt);
    EXPECT_EQ(near(behind, Vec3(250.0f, 0.0f, 100.0f)), std::nullopt);
    CollisionWorld marked = world_with({rope(4, Vec3(0.0f, 0.0f, 200.0f), 150.0f)});
    marked.movement.flag = true;
    EXPECT_EQ(near(marked, Vec3(10.0f, 0.0f, 100.0f)), std::nullopt);
}

TEST(RopeReach, TheNearestWinsAndEqualDistancesTheEarlier) {
    const CollisionWorld world = world_with({rope(1, Vec3(-40.0f, 0.0f, 200.0f), 150.0f),
                                             rope(2, Vec3(40.0f, 0.0f, 200.0f), 150.0f),
                                             rope(3, Vec3(0.0f, 30.0f, 200.0f), 150.0f)});
    EXPECT_EQ(near(world, Vec3(0.0f, -30.0f, 100.0f)), 1u);
    EXPECT_EQ(near(world, Vec3(0.0f, 20.0f, 100.0f)), 3u);
}

}  // namespace
}  // namespace orr
