// The two printed forms of numbers and vectors. The plain form is what check
// lines and reports show: a number in its shortest digits that read back, never
// with an exponent ("15", "0.1"; shortest_fixed_text), a vector as "[x, y, z]".
// The debug form, for diagnostics and route logs, keeps ".0" on whole numbers
// ("15.0") and writes a vector as "Vec3(x, y, z)". Neither is fmt's "{}" of a
// float, which switches to an exponent ("1e+21").
#pragma once

#include <string>

#include "core/math.hpp"

namespace orr {

// "[15, -0.5, 1000000000000000000000]"
std::string vec3_plain_text(Vec3 v);

// "15.0", "-0.5", "0.1", "NaN", "inf", "-inf"
std::string debug_float_text(float v);

// "Vec3(15.0, -0.5, 0.1)"
std::string vec3_text(Vec3 v);

}  // namespace orr
