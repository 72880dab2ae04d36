#include "weapons/vertex_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orr {
namespace {

TEST(AnimateVertexModel, BlendsTheFramePairThenScalesTurnsAndMoves) {
    // One vertex moving along x by 10 a frame, four frames, 10 frames a second.
    const std::vector<std::vector<Vec3>> frames = {{{0, 0, 0}}, {{10, 0, 0}}, {{20, 0, 0}}, {{30, 0, 0}}};
    struct Case {
        const char* what;
        float time;
        bool loop;
        float x;
    };
    const std::vector<Case> cases = {
        {"first frame", 0.0f, false, 0.0f},
        {"between frames", 0.15f, false, 15.0f},
        {"held on the last frame", 2.0f, false, 30.0f},
        {"looping back to the first", 0.35f, true, 15.0f},
        {"looping a whole cycle later", 0.45f, true, 5.0f},
        {"a moment before the start", -1.0f, true, 0.0f},
        {"no moment at all", std::nanf(""), false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Vec3> out = animate_vertex_model(frames, 10.0f, c.time, c.loop, Transform{}, 1.0f);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NEAR(out[0].x, c.x, 1e-4f);
    }
    // Scale 2, a quarter turn about z and a move: (15, 0, 0) -> (0, 30, 0) + (1, 2, 3).
    const Transform at{quat_xyzw(0.0f, 0.0f, std::sin(0.785398f), std::cos(0.785398f)), Vec3(1, 2, 3)};
    const std::vector<Vec3> placed = animate_vertex_model(frames, 10.0f, 0.15f, false, at, 2.0f);
    EXPECT_NEAR(placed[0].x, 1.0f, 1e-3f);
    EXPECT_NEAR(placed[0].y, 32.0f, 1e-3f);
    EXPECT_NEAR(placed[0].z, 3.0f, 1e-3f);
    EXPECT_TRUE(animate_vertex_model({}, 10.0f, 0.0f, true, at, 1.0f).empty());
}

}  // namespace
}  // namespace orr
