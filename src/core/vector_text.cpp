#include "core/vector_text.hpp"

#include <cmath>

#include "core/float.hpp"

namespace orr {

std::string vec3_plain_text(Vec3 v) {
    return "[" + shortest_fixed_text(v.x) + ", " + shortest_fixed_text(v.y) + ", " + shortest_fixed_text(v.z) + "]";
}

std::string debug_float_text(float v) {
    if (std::isnan(v)) return "NaN";
    std::string text = shortest_fixed_text(v);
    if (std::isfinite(v) && text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string vec3_text(Vec3 v) {
    return "Vec3(" + debug_float_text(v.x) + ", " + debug_float_text(v.y) + ", " + debug_float_text(v.z) + ")";
}

}  // namespace orr
