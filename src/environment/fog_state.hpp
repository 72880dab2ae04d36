// The fog a material receives: up to two box volumes, the distance fog and
// the liquid fog around the eye.
#pragma once

#include <vector>

#include "core/math.hpp"

namespace orr {

struct FogVolume {
    Vec4 colour_distance{0.0f};  // rgb and density distance, as the fog material declares them
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    bool operator==(const FogVolume&) const = default;
};

struct FogState {
    std::vector<FogVolume> volumes;  // at most two, in brush order
    Vec4 distance_fog{0.0f};         // rgb and full-fog distance; 0 is none
    Vec4 liquid_fog{0.0f};
    bool operator==(const FogState&) const = default;
};

}  // namespace orr
