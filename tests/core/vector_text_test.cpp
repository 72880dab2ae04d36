#include "core/vector_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orr {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

struct VectorTextCase {
    Vec3 v;
    const char* plain;
    const char* debug;
};

TEST(VectorText, PlainAndDebugForms) {
    const VectorTextCase cases[] = {
        {Vec3(15.0f, 0.0f, -2.0f), "[15, 0, -2]", "Vec3(15.0, 0.0, -2.0)"},
        {Vec3(0.1f, -0.5f, 1.5707964f), "[0.1, -0.5, 1.5707964]", "Vec3(0.1, -0.5, 1.5707964)"},
        // Never an exponent, at either end of the range.
        {Vec3(1e21f, 1e-7f, 123456790.0f), "[1000000000000000000000, 0.0000001, 123456790]",
         "Vec3(1000000000000000000000.0, 0.0000001, 123456790.0)"},
        {Vec3(-0.0f, INF, -INF), "[-0, inf, -inf]", "Vec3(-0.0, inf, -inf)"},
    };
    for (const VectorTextCase& c : cases) {
        EXPECT_EQ(vec3_plain_text(c.v), c.plain);
        EXPECT_EQ(vec3_text(c.v), c.debug);
    }
    EXPECT_EQ(debug_float_text(std::nanf("")), "NaN");
    EXPECT_EQ(debug_float_text(550.0f), "550.0");
    EXPECT_EQ(debug_float_text(10.5f), "10.5");
}

}  // namespace
}  // namespace orr
