#include "follow_camera/follow_camera.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace orr {
namespace {

// A world with only a far-away block, so sweeps near the origin are free.
CollisionWorld open_world() {
    return build_box_world(std::vector<BoxCorners>{{Vec3(5000, 5000, 5000), Vec3(5100, 5100, 5100)}});
}
// A wall across x = -40 .. -30 (behind a player looking along +x).
CollisionWorld wall_world() {
    return build_box_world(std::vector<BoxCorners>{{Vec3(-40, -500, -500), Vec3(-30, 500, 500)}});
}

const Vec3 LOOK_X(1.0f, 0.0f, 0.0f);

TEST(FollowCamera, FirstFrameSitsAtTheFreeLength) {
    FollowCamera open;
    const CameraPlacement p = update_follow_camera(open, open_world(), Vec3(0), LOOK_X, 100.0f, 0.016f);
    // Behind by 100, 24 to the right of the view, 12 up from the pivot at 36.
    EXPECT_NEAR(p.position.x, -100.0f, 1e-3f);
    EXPECT_NEAR(p.position.y, -24.0f, 1e-3f);
    EXPECT_NEAR(p.position.z, 48.0f, 1e-3f);
    EXPECT_EQ(p.target, Vec3(0, 0, 36));
    EXPECT_EQ(open.hold, 0.0f);
    EXPECT_TRUE(p.far);

    FollowCamera blocked;
    const CameraPlacement q = update_follow_camera(blocked, wall_world(), Vec3(0), LOOK_X, 100.0f, 0.016f);
    EXPECT_GT(q.position.x, -30.0f);
    EXPECT_EQ(blocked.hold, 0.12f);
    EXPECT_LT(blocked.distance, 40.0f);
}

TEST(FollowCamera, WallShortensAtOnceAndTheBoomWaitsBeforeGrowing) {
    FollowCamera state;
    const CollisionWorld open = open_world(), wall = wall_world();
    update_follow_camera(state, open, Vec3(0), LOOK_X, 100.0f, 0.02f);
    const float full = state.distance;
    update_follow_camera(state, wall, Vec3(0), LOOK_X, 100.0f, 0.02f);
    const float cut = state.distance;
    EXPECT_LT(cut, 40.0f);
    EXPECT_EQ(state.hold, 0.12f);
    // Free again: 0.12 s of hold, then it eases out at rate 8.
    for (int i = 0; i < 6; ++i) update_follow_camera(state, open, Vec3(0), LOOK_X, 100.0f, 0.02f);
    EXPECT_NEAR(state.distance, cut, 1e-4f);
    EXPECT_NEAR(state.hold, 0.0f, 1e-6f);
    update_follow_camera(state, open, Vec3(0), LOOK_X, 100.0f, 0.02f);
    EXPECT_NEAR(state.distance, cut + (full - cut) * (1.0f - std::exp(-8.0f * 0.02f)), 1e-3f);
}

TEST(FollowCamera, BlockedNearItsLengthSnaps) {
    const CollisionWorld wall = wall_world();
    Vec3 pivot(0, 0, 36);
    const Vec3 offset(-100, 0, 0);
    const float free = sweep_camera_box(wall, pivot, pivot + offset) * 100.0f;
    FollowCamera state;
    state.started = true;
    state.distance = free - 0.005f;  // the blocked sweep ends just beyond the boom
    place_camera_boom(state, wall, pivot, offset, 0.02f, false);
    EXPECT_EQ(state.distance, free);
    EXPECT_EQ(state.hold, 0.12f);
}

TEST(FollowCamera, WantedDistanceIsKeptWithinItsRange) {
    FollowCamera a, b;
    EXPECT_NEAR(update_follow_camera(a, open_world(), Vec3(0), LOOK_X, 2000.0f, 0.02f).position.x, -1024.0f, 1e-2f);
    const CameraPlacement p = update_follow_camera(b, open_world(), Vec3(0), LOOK_X, -5.0f, 0.02f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, -24.0f, 1e-4f);
}

TEST(FollowCamera, PivotHeightIsSmoothedAndClamped) {
    FollowCamera state;
    const CollisionWorld open = open_world();
    update_follow_camera(state, open, Vec3(0), LOOK_X, 100.0f, 0.05f);
    update_follow_camera(state, open, Vec3(0, 0, 30), LOOK_X, 100.0f, 0.05f);
    EXPECT_FLOAT_EQ(state.pivot_height, 30.0f + 36.0f - 12.0f);
    // A teleport snaps the pivot and the boom.
    state.distance = 10.0f;
    const CameraPlacement p = update_follow_camera(state, open, Vec3(200, 0, 30), LOOK_X, 100.0f, 0.05f);
    EXPECT_FLOAT_EQ(state.pivot_height, 66.0f);
    EXPECT_NEAR(p.position.x, 100.0f, 1e-3f);
}

TEST(FollowCamera, AVeryShortBoomLooksOneUnitAhead) {
    FollowCamera state;
    // Pressed against the wall: the boom has nowhere to go.
    const CollisionWorld wall = build_box_world(std::vector<BoxCorners>{{Vec3(-40, -500, -500), Vec3(-4.02f, 500, 500)}});
    Vec3 pivot(0, 0, 36);
    const CameraPlacement p = place_camera_boom(state, wall, pivot, Vec3(-100, 0, 0), 0.02f, true);
    ASSERT_LT(state.distance, 0.1f);
    EXPECT_NEAR(p.target.x, p.position.x + 1.0f, 1e-4f);
}

TEST(FollowCamera, FarHasHysteresis) {
    FollowCamera state;
    Vec3 pivot(0, 0, 36);
    const CollisionWorld open = open_world();
    struct Step {
        float length;
        bool far;
    };
    const Step steps[] = {{40, false}, {43, true}, {35, true}, {30, false}, {42, false}, {42.5f, true}};
    for (const Step& s : steps) {
        Vec3 p = pivot;
        EXPECT_EQ(place_camera_boom(state, open, p, Vec3(-s.length, 0, 0), 0.02f, true).far, s.far) << s.length;
    }
}

TEST(FollowCamera, NonFiniteInputKeepsTheLastPlacement) {
    FollowCamera state;
    const CollisionWorld open = open_world();
    const CameraPlacement good = update_follow_camera(state, open, Vec3(0), LOOK_X, 100.0f, 0.02f);
    const FollowCamera before = state;
    for (const Vec3& target : {Vec3(NAN, 0, 0), Vec3(0, 0, INFINITY)})
        EXPECT_EQ(update_follow_camera(state, open, target, LOOK_X, 100.0f, 0.02f), good);
    EXPECT_EQ(update_follow_camera(state, open, Vec3(0), Vec3(NAN), 100.0f, 0.02f), good);
    EXPECT_EQ(update_follow_camera(state, open, Vec3(0), LOOK_X, 100.0f, NAN), good);
    EXPECT_EQ(state.pivot_height, before.pivot_height);
    EXPECT_EQ(state.distance, before.distance);
}

}  // namespace
}  // namespace orr
