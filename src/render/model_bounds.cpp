#include "render/model_bounds.hpp"

#include <cmath>

#include "core/rotation.hpp"

namespace orr {

WorldBox extend_bounds_with_placed_point(WorldBox box, const ModelPlacement& placement, Vec3 vertex) {
    const Vec3 scaled = vertex * placement.scale;
    // The identity turns nothing; skipping it keeps a NaN coordinate on its own
    // axis instead of spreading through the rotation's dot product (finite values come
    // out the same).
    const bool identity = placement.rotation == QUAT_IDENTITY;
    const Vec3 p = (identity ? scaled : rotate_vector(placement.rotation, scaled)) + placement.translation;
    for (int axis = 0; axis < 3; ++axis) {
        // fmin/fmax take the other value when one is NaN.
        box.min[axis] = std::fmin(box.min[axis], p[axis]);
        box.max[axis] = std::fmax(box.max[axis], p[axis]);
    }
    return box;
}

WorldBox surface_world_bounds(std::span<const std::vector<Vec3>> frames, const ModelPlacement& placement) {
    WorldBox box;
    for (const std::vector<Vec3>& frame : frames)
        for (const Vec3& vertex : frame) box = extend_bounds_with_placed_point(box, placement, vertex);
    return box;
}

}  // namespace orr
