#include "core/rotation.hpp"

#include <gtest/gtest.h>

#include <cmath>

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
