// A map plane; shared by the map tables and the visibility walk.
#pragma once

#include "core/math.hpp"

namespace orr {

struct BspPlane {
    Vec3 normal = Vec3(0.0f);  // unit length
    float distance = 0.0f;
};

}  // namespace orr
