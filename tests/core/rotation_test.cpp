#include "core/rotation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orr {
namespace {

Quat about_z(float angle) { return quat_xyzw(0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)); }

TEST(QuatSlerp, EndsAndMiddle) {
    Transform a{about_z(0.0f), Vec3(0.0f, 0.0f, 0.0f)};
    Transform b{about_z(1.5f), Vec3(10.0f, -4.0f, 2.0f)};
    Transform start = quat_slerp(a, b, 0.0f);
    Transform end = quat_slerp(a, b, 1.0f);
    Transform mid = quat_slerp(a, b, 0.5f);
    EXPECT_NEAR(start.rotation.w, 1.0f, 1e-6f);
    EXPECT_NEAR(end.rotation.z, b.rotation.z, 1e-6f);
    EXPECT_NEAR(end.rotation.w, b.rotation.w, 1e-6f);
    EXPECT_NEAR(mid.rotation.z, std::sin(0.375f), 1e-6f);
    EXPECT_NEAR(mid.rotation.w, std::cos(0.375f), 1e-6f);
    EXPECT_EQ(mid.translation, Vec3(5.0f, -2.0f, 1.0f));
}

TEST(QuatSlerp, TakesTheShorterArc) {
    // -q is the same rotation as q: the blend must not swing the long way round.
    Quat a = about_z(0.2f);
    Quat b = about_z(0.6f);
    Quat neg_b = quat_xyzw(-b.x, -b.y, -b.z, -b.w);
    Quat via_pos = slerp_rotation(a, b, 0.5f);
    Quat via_neg = slerp_rotation(a, neg_b, 0.5f);
    EXPECT_NEAR(via_neg.z, via_pos.z, 1e-6f);
    EXPECT_NEAR(via_neg.w, via_pos.w, 1e-6f);
    EXPECT_NEAR(via_pos.z, std::sin(0.2f), 1e-6f);
}

TEST(QuatSlerp, NearlyEqualRotationsBlendLinearlyAndStayUnit) {
    Quat a = about_z(0.0f);
    Quat b = about_z(0.01f);  // cosine of the half angle above 0.9995
    Quat r = slerp_rotation(a, b, 0.25f);
    EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.0f, 1e-6f);
    EXPECT_NEAR(r.z, std::sin(0.00125f), 1e-5f);
    EXPECT_TRUE(std::isfinite(r.w));
}

TEST(QuatSlerp, ZeroRotationNormalisesToIdentity) {
    EXPECT_EQ(normalize_rotation(quat_xyzw(0, 0, 0, 0)), QUAT_IDENTITY);
}

}  // namespace
}  // namespace orr

namespace orr {
namespace {

TEST(QuatFromEulerDegrees, SingleAxesAndTheirOrder) {
    const float h = std::sqrt(0.5f);
    const struct {
        Vec3 euler;
        Vec3 v;     // rotated
        Vec3 want;  // approximately
    } cases[] = {
        {Vec3(0.0f, 0.0f, 90.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)},   // yaw about Z
        {Vec3(0.0f, 90.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -1.0f)},  // pitch about Y
        {Vec3(90.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)},   // roll about X
        // Roll first, then yaw: Y goes up to Z, and Z stays.
        {Vec3(90.0f, 0.0f, 90.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)},
        // Roll first, then yaw: Z goes to -Y, then to +X.
        {Vec3(90.0f, 0.0f, 90.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        const Vec3 got = rotate_vector(quat_from_euler_degrees(c.euler), c.v);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.want[k], 1e-5f) << k;
    }
    const Quat yaw = quat_from_euler_degrees(Vec3(0.0f, 0.0f, 90.0f));
    EXPECT_NEAR(yaw.z, h, 1e-6f);
    EXPECT_NEAR(yaw.w, h, 1e-6f);
}

TEST(QuatProduct, OrderMatters) {
    const Quat z = quat_from_euler_degrees(Vec3(0.0f, 0.0f, 90.0f));
    const Quat x = quat_from_euler_degrees(Vec3(90.0f, 0.0f, 0.0f));
    const Quat zx = quat_product(z, x), xz = quat_product(x, z);
    EXPECT_FALSE(zx.x == xz.x && zx.y == xz.y && zx.z == xz.z && zx.w == xz.w);
}

TEST(InterpolateTransform, NegatedRotationIsTheSameOrientationThroughout) {
    const Quat q = quat_from_euler_degrees(Vec3(10.0f, 20.0f, 30.0f));
    const Transform a{q, Vec3(0.0f)};
    const Transform b{quat_xyzw(-q.x, -q.y, -q.z, -q.w), Vec3(0.0f)};
    for (float s : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const Quat got = quat_slerp(a, b, s).rotation;
        EXPECT_NEAR(std::fabs(got.x * q.x + got.y * q.y + got.z * q.z + got.w * q.w), 1.0f, 1e-5f) << s;
    }
    const Transform near{normalize_rotation(quat_xyzw(q.x + 1e-4f, q.y, q.z, q.w)), Vec3(1.0f)};
    const Quat blended = quat_slerp(a, near, 0.5f).rotation;
    const float length = blended.x * blended.x + blended.y * blended.y + blended.z * blended.z + blended.w * blended.w;
    EXPECT_NEAR(length, 1.0f, 1e-5f);
}

TEST(IsValidTransform, CubeAndUnitLength) {
    const float s = std::sqrt(1.02f), r = std::sqrt(1.004f);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vec3 translation;
        Quat rotation;
        bool valid;
    } cases[] = {
        {Vec3(99999.0f, 0.0f, 100000.0f), QUAT_IDENTITY, false},
        {Vec3(99999.9f, -99999.9f, 0.0f), QUAT_IDENTITY, true},
        {Vec3(0.0f, -100000.0f, 0.0f), QUAT_IDENTITY, false},
        {Vec3(0.0f), quat_xyzw(0.0f, 0.0f, 0.0f, s), false},
        {Vec3(0.0f), quat_xyzw(0.0f, 0.0f, 0.0f, r), true},
        {Vec3(0.0f), quat_xyzw(0.0f, 0.0f, 0.0f, 0.0f), false},
        {Vec3(nan, 0.0f, 0.0f), QUAT_IDENTITY, false},
        {Vec3(0.0f, inf, 0.0f), QUAT_IDENTITY, false},
        {Vec3(0.0f), quat_xyzw(nan, 0.0f, 0.0f, 1.0f), false},
        {Vec3(0.0f), quat_xyzw(0.0f, 0.0f, inf, 1.0f), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_valid_transform({c.rotation, c.translation}), c.valid)
            << c.translation.x << " " << c.translation.y << " " << c.translation.z << " w " << c.rotation.w;
}

}  // namespace
}  // namespace orr
