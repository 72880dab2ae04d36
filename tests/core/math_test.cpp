#include "core/math.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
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

// Lengths are written out in GLM's summation order, so the two agree to the
// bit; a different order or a fused multiply-add would not.
TEST(VectorLength, SameBitsAsGlmAndTheDotProduct) {
    const Vec3 cases[] = {
        {3.0f, 4.0f, 12.0f}, {0.1f, 0.2f, 0.3f}, {1e-20f, 3e-20f, -2e-20f}, {1e19f, 1e19f, 0.0f},
        {-7.25f, 1.0f / 3.0f, 1e-3f}, {0.0f, 0.0f, 0.0f}, {123456.7f, -0.001f, 99.5f},
    };
    for (const Vec3& v : cases) {
        SCOPED_TRACE(testing::Message() << v.x << " " << v.y << " " << v.z);
        EXPECT_EQ(dot3(v, v), glm::dot(v, v));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(length3(v)), std::bit_cast<std::uint32_t>(glm::length(v)));
        const Vec2 flat(v.x, v.y);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(length2(flat)), std::bit_cast<std::uint32_t>(glm::length(flat)));
        const Vec3 c = cross3(v, Vec3(0.5f, -2.0f, 3.0f));
        EXPECT_EQ(c, glm::cross(v, Vec3(0.5f, -2.0f, 3.0f)));
    }
    EXPECT_EQ(length3(Vec3(3.0f, 4.0f, 12.0f)), 13.0f);
    EXPECT_EQ(length2(Vec2(3.0f, 4.0f)), 5.0f);
}

TEST(Normalized, DividesByTheLengthAndRefusesDegenerateVectors) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 v;
        bool unit;
    };
    const Case cases[] = {
        {{3.0f, 4.0f, 12.0f}, true},  {{0.1f, 0.2f, 0.3f}, true},   {{1e-18f, 0.0f, 0.0f}, true},
        {{0.0f, 0.0f, 0.0f}, false},  {{-0.0f, 0.0f, -0.0f}, false}, {{1e30f, 1e30f, 0.0f}, false},
        {{INF, 0.0f, 0.0f}, false},   {{NaN, 1.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
        const std::optional<Vec3> n3 = normalized(c.v);
        ASSERT_EQ(n3.has_value(), c.unit);
        const Vec2 flat(c.v.x, c.v.y);
        const std::optional<Vec2> n2 = normalized(flat);
        if (!c.unit) {
            // A vector too long to measure or with no direction gives none.
            if (c.v.z == 0.0f) {
                EXPECT_FALSE(n2.has_value());
            }
            continue;
        }
        const float len = glm::length(c.v);
        EXPECT_EQ(*n3, Vec3(c.v.x / len, c.v.y / len, c.v.z / len));
        EXPECT_NEAR(glm::length(*n3), 1.0f, 1e-6f);
        if (n2) {
            EXPECT_EQ(*n2, flat / glm::length(flat));
        }
    }
}

}  // namespace
}  // namespace orr
