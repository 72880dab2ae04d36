#include "core/math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orr {
namespace {

TEST(Transform, DefaultIsIdentity) {
    Transform t;
    EXPECT_EQ(t.rotation.x, 0.0f);
    EXPECT_EQ(t.rotation.y, 0.0f);
    EXPECT_EQ(t.rotation.z, 0.0f);
    EXPECT_EQ(t.rotation.w, 1.0f);
    EXPECT_EQ(t.translation.x, 0.0f);
    EXPECT_EQ(t.translation.y, 0.0f);
    EXPECT_EQ(t.translation.z, 0.0f);
}

TEST(Quat, PartsGoToTheirNamedFields) {
    Quat q = quat_xyzw(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(q.x, 1.0f);
    EXPECT_EQ(q.y, 2.0f);
    EXPECT_EQ(q.z, 3.0f);
    EXPECT_EQ(q.w, 4.0f);
    EXPECT_EQ(QUAT_IDENTITY, quat_xyzw(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(Transform, EqualWhenEveryComponentIsEqual) {
    Transform a{quat_xyzw(0.5f, -0.5f, 0.5f, 0.5f), Vec3(1.0f, 2.0f, 3.0f)};
    Transform b = a;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_EQ(Transform{}, (Transform{quat_xyzw(0.0f, 0.0f, 0.0f, 1.0f), Vec3(0.0f)}));
}

// Each of the seven components on its own must make two transforms differ.
TEST(Transform, AnyComponentChangeMakesThemDiffer) {
    const Transform base{quat_xyzw(0.5f, -0.5f, 0.5f, 0.5f), Vec3(1.0f, 2.0f, 3.0f)};
    struct Case {
        std::string name;
        float* (*field)(Transform&);
    };
    const std::vector<Case> cases = {
        {"rotation.x", [](Transform& t) { return &t.rotation.x; }},
        {"rotation.y", [](Transform& t) { return &t.rotation.y; }},
        {"rotation.z", [](Transform& t) { return &t.rotation.z; }},
        {"rotation.w", [](Transform& t) { return &t.rotation.w; }},
        {"translation.x", [](Transform& t) { return &t.translation.x; }},
        {"translation.y", [](Transform& t) { return &t.translation.y; }},
        {"translation.z", [](Transform& t) { return &t.translation.z; }},
    };
    for (const Case& c : cases) {
        Transform changed = base;
        float* f = c.field(changed);
        *f = std::nextafter(*f, 100.0f);
        EXPECT_FALSE(changed == base) << c.name;
        EXPECT_TRUE(changed != base) << c.name;
    }
}

TEST(Transform, EqualityIsPlainFloatEquality) {
    Transform zero{QUAT_IDENTITY, Vec3(0.0f)};
    Transform negative_zero{QUAT_IDENTITY, Vec3(-0.0f, 0.0f, 0.0f)};
    EXPECT_EQ(zero, negative_zero);

    Transform nan{QUAT_IDENTITY, Vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f)};
    EXPECT_FALSE(nan == nan);
}

}  // namespace
}  // namespace orr
