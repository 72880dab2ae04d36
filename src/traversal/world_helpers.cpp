#include "traversal/world_helpers.hpp"

#include <algorithm>

#include "collision/box_trace.hpp"

namespace orr {

std::optional<RopeEntity> find_world_body_near(const CollisionWorld& world, Vec3 point, float radius) {
    if (world.movement.flag) return std::nullopt;
    std::optional<RopeEntity> best;
    float best_distance = 0.0f;
    for (const RopeEntity& rope : world.movement.ropes) {
        if (!rope.flag || !(rope.length > 32.0f)) continue;
        const float top = rope.top.z - 24.0f;
        const float bottom = rope.top.z - rope.length;
        const Vec3 nearest(rope.top.x, rope.top.y, std::min(std::max(point.z, bottom), top));
        const float distance = length3(nearest - point);
        if (!(distance < radius)) continue;
        if (best && !(distance < best_distance)) continue;
        const Trace line = trace_box(world, point, nearest, Vec3(0.5f));
        if (line.start_solid || line.fraction < 1.0f) continue;
        best = rope;
        best_distance = distance;
    }
    return best;
}

}  // namespace orr
