#include "rope/rope_geometry.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

Rope hanging(std::size_t points, float length) {
    Rope rope;
    rope.anchor = Vec3(0, 0, 100);
    rope.length = length;
    for (std::size_t i = 0; i < points; ++i)
        rope.points.push_back(rope.anchor - Vec3(0, 0, length * static_cast<float>(i) / static_cast<float>(points - 1)));
    return rope;
}

TEST(RopeGeometry, WithoutHoldsTheSamplesAreThePoints) {
    const Rope rope = hanging(5, 80.0f);
    const std::vector<RopeSample> samples = rope_samples(rope);
    ASSERT_EQ(samples.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(samples[i].t, 20.0f * static_cast<float>(i));
        EXPECT_EQ(samples[i].position, rope.points[i]);
    }
}

TEST(RopeGeometry, TwoRingsGiveTheirFortyEightIndices) {
    const std::vector<std::uint16_t> expected{0, 9,  1, 1, 9,  10, 1, 10, 2, 2, 10, 11, 2, 11, 3, 3,
                                              11, 12, 3, 12, 4, 4, 12, 13, 4, 13, 5, 5, 13, 14, 5, 14,
                                              6, 6,  14, 15, 6, 15, 7, 7, 15, 16, 7, 16, 8, 8, 16, 17};
    EXPECT_EQ(rope_ring_indices(2), expected);
    EXPECT_EQ(rope_tube_indices(hanging(2, 10.0f)), expected);
    EXPECT_TRUE(rope_ring_indices(1).empty());
    EXPECT_TRUE(rope_ring_indices(0).empty());
}

TEST(RopeGeometry, AOnePointRopeHasNoSegments) {
    Rope rope = hanging(2, 10.0f);
    rope.points.resize(1);
    const std::vector<RopeSample> samples = rope_samples(rope);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].t, 0.0f);
    EXPECT_TRUE(rope_tube_indices(rope).empty());
}

TEST(RopeGeometry, AHoldAtTheAnchorOffsetsTheRopeBelowIt) {
    Rope rope = hanging(9, 128.0f);
    rope.hold_path = {RopeHold{1, rope.anchor, rope.anchor + Vec3(8, 0, 0)}};
    const std::vector<RopeSample> samples = rope_samples(rope);
    // The path's two samples land on the anchor (t 0) and on its drawn hand
    // (t 0 too); the base samples below fade their offset over 64 units.
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples[0].position, rope.anchor);
    for (const RopeSample& s : samples) {
        if (s.t <= 0.0f) continue;
        const float w = std::max(0.0f, 1.0f - s.t / 64.0f);
        const std::size_t i = static_cast<std::size_t>(s.t / 16.0f);
        EXPECT_NEAR(s.position.x, rope.points[i].x + 8.0f * w, 1e-4f) << s.t;
    }
}

TEST(RopeGeometry, AHoldBeyondTheLengthIsReachedAtTheLength) {
    Rope rope = hanging(5, 80.0f);
    const Vec3 grip = rope.anchor + Vec3(200, 0, 0);
    rope.hold_path = {RopeHold{1, grip, grip}};
    const std::vector<RopeSample> samples = rope_samples(rope);
    // Every base sample up to the reach (80) lies on the path from anchor to hand.
    for (const RopeSample& s : samples) {
        if (s.t > 80.0f) continue;
        EXPECT_NEAR(s.position.z, rope.anchor.z, 1e-3f) << s.t;
        EXPECT_NEAR(s.position.x, 200.0f * s.t / 80.0f, 1e-2f) << s.t;
    }
}

TEST(RopeGeometry, CloseSamplesMergeAndTheFirstStays) {
    Rope rope = hanging(3, 20.0f);
    // A grip 0.005 from the middle point: the hold's sample merges into it.
    const Vec3 grip = rope.points[1] + Vec3(0.005f, 0, 0);
    rope.hold_path = {RopeHold{1, grip, grip}};
    const std::vector<RopeSample> samples = rope_samples(rope);
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_GE(dot3(samples[i].position - samples[i - 1].position, samples[i].position - samples[i - 1].position),
                  0.0001f);
}

TEST(RopeGeometry, GripsAllAtTheAnchorDoNotDivideByZero) {
    Rope rope = hanging(3, 20.0f);
    rope.hold_path = {RopeHold{1, rope.anchor, rope.anchor + Vec3(0, 1, 0)},
                      RopeHold{1, rope.anchor, rope.anchor + Vec3(0, 2, 0)}};
    for (const RopeSample& s : rope_samples(rope)) {
        EXPECT_TRUE(std::isfinite(s.t));
        EXPECT_TRUE(std::isfinite(s.position.x));
    }
}

}  // namespace
}  // namespace orr
