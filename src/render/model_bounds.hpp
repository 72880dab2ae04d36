// World-space bounds of a placed model's surface, taken over every animation
// frame so the box holds whichever frame is drawn; folded once when the scene
// is built, never per drawn frame.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "core/math.hpp"

namespace orr {

// How an environmental model stands in the map: scaled, then rotated, then moved.
struct ModelPlacement {
    Quat rotation = QUAT_IDENTITY;
    Vec3 translation{0.0f};
    float scale = 1.0f;
};

// Empty until the first point: the minimum at +inf, the maximum at -inf.
struct WorldBox {
    Vec3 min{std::numeric_limits<float>::infinity()};
    Vec3 max{-std::numeric_limits<float>::infinity()};
};

// The box widened to hold the vertex's world position. A NaN coordinate
// leaves its axis as it was; a NaN already in the box gives way to the point.
WorldBox extend_bounds_with_placed_point(WorldBox box, const ModelPlacement& placement, Vec3 vertex);

// The fold over every vertex of every frame, frames in order.
WorldBox surface_world_bounds(std::span<const std::vector<Vec3>> frames, const ModelPlacement& placement);

}  // namespace orr
