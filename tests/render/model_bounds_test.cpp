#include "render/model_bounds.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace orr {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();

TEST(ModelBounds, EmptySurfaceKeepsTheEmptyBox) {
    const std::vector<std::vector<Vec3>> frames{{}, {}};
    const WorldBox box = surface_world_bounds(frames, {});
    EXPECT_EQ(box.min, Vec3(INF));
    EXPECT_EQ(box.max, Vec3(-INF));
}

TEST(ModelBounds, ScaleThenRotationThenTranslation) {
    const WorldBox scaled = extend_bounds_with_placed_point({}, {QUAT_IDENTITY, Vec3(10.0f, 0.0f, 0.0f), 2.0f},
                                                            Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(scaled.min, Vec3(12.0f, 0.0f, 0.0f));
    EXPECT_EQ(scaled.max, Vec3(12.0f, 0.0f, 0.0f));

    const float s = std::sin(0.78539816f), c = std::cos(0.78539816f);
    const WorldBox turned =
        extend_bounds_with_placed_point({}, {quat_xyzw(0.0f, 0.0f, s, c), Vec3(0.0f), 1.0f}, Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(turned.min.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.min.y, 1.0f, 1e-6f);
    EXPECT_EQ(turned.min, turned.max);

    const std::vector<std::vector<Vec3>> frames{{Vec3(3.0f, -4.0f, 5.0f), Vec3(-7.0f, 1.0f, 0.0f)}};
    const WorldBox flat = surface_world_bounds(frames, {QUAT_IDENTITY, Vec3(1.0f, 2.0f, 3.0f), 0.0f});
    EXPECT_EQ(flat.min, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(flat.max, Vec3(1.0f, 2.0f, 3.0f));
}

TEST(ModelBounds, EveryFrameWidensTheBox) {
    // The vertex moves between frames; the box covers both positions, not only the first frame's.
    const std::vector<std::vector<Vec3>> frames{{Vec3(0.0f), Vec3(1.0f, 1.0f, 1.0f)},
                                                {Vec3(0.0f, 0.0f, -6.0f), Vec3(9.0f, 1.0f, 1.0f)}};
    const WorldBox box = surface_world_bounds(frames, {QUAT_IDENTITY, Vec3(0.0f), 1.0f});
    EXPECT_EQ(box.min, Vec3(0.0f, 0.0f, -6.0f));
    EXPECT_EQ(box.max, Vec3(9.0f, 1.0f, 1.0f));
    const WorldBox first_only = surface_world_bounds(std::span(frames).first(1), {QUAT_IDENTITY, Vec3(0.0f), 1.0f});
    EXPECT_EQ(first_only.max, Vec3(1.0f, 1.0f, 1.0f));
}

TEST(ModelBounds, NanCoordinatesLeaveTheirAxis) {
    WorldBox box = extend_bounds_with_placed_point({}, {}, Vec3(1.0f, 2.0f, 3.0f));
    box = extend_bounds_with_placed_point(box, {}, Vec3(NAN_F, -5.0f, 3.0f));
    EXPECT_EQ(box.min, Vec3(1.0f, -5.0f, 3.0f));
    EXPECT_EQ(box.max, Vec3(1.0f, 2.0f, 3.0f));
    // A NaN already in the box is replaced by the next real value.
    WorldBox spoiled;
    spoiled.min.x = NAN_F;
    spoiled.max.x = NAN_F;
    spoiled = extend_bounds_with_placed_point(spoiled, {}, Vec3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(spoiled.min.x, 4.0f);
    EXPECT_EQ(spoiled.max.x, 4.0f);
}

}  // namespace
}  // namespace orr
