#include "collision/collision_world.hpp"

#include <algorithm>
#include <cmath>

namespace orr {
namespace {

// Keeps a traced box this far off the surfaces it stops at.
constexpr float SURFACE_GAP = 0.03125f;

float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Plane distance pushed out by the box, so the box becomes a point.
float expanded_distance(const BspPlane& plane, Vec3 box_mins, Vec3 box_maxs) {
    Vec3 corner;
    for (int axis = 0; axis < 3; ++axis) corner[axis] = plane.normal[axis] < 0.0f ? box_maxs[axis] : box_mins[axis];
    return plane.distance - dot(plane.normal, corner);
}

bool box_in_brush(const CollisionBrush& brush, Vec3 centre, Vec3 box_mins, Vec3 box_maxs) {
    for (const auto& plane : brush.planes)
        if (dot(plane.normal, centre) - expanded_distance(plane, box_mins, box_maxs) >= 0.0f) return false;
    return !brush.planes.empty();
}

bool box_free(const CollisionWorld& world, Vec3 centre, Vec3 half) {
    return std::none_of(world.brushes.begin(), world.brushes.end(),
                        [&](const CollisionBrush& b) { return box_in_brush(b, centre, -half, half); });
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Result<CollisionWorld> build_collision_world(const BspMap& map, std::uint32_t content_mask) {
    CollisionWorld world;
    const std::uint32_t mask = content_mask | LIQUID_CONTENTS;
    const BspModel& model = map.world_model;
    for (std::uint32_t b = model.first_brush; b < model.brush_end; ++b) {
        const BspBrush& brush = map.brushes[b];
        const std::uint32_t contents = map.shaders[brush.shader].content_flags;
        if ((contents & mask) == 0) continue;
        CollisionBrush out;
        out.contents = contents;
        for (std::uint32_t s = brush.first_side; s < brush.side_end; ++s)
            out.planes.push_back(map.planes[map.brush_side_planes[s]]);
        world.brushes.push_back(std::move(out));
    }
    world.mins = model.mins;
    world.maxs = model.maxs;
    return world;
}

Trace trace_box(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 box_mins, Vec3 box_maxs) {
    Trace result;
    for (const auto& brush : world.brushes) {
        float enter = -1.0f, leave = 1.0f;
        bool starts_out = false, misses = false;
        Vec3 normal(0.0f);
        for (const auto& plane : brush.planes) {
            const float dist = expanded_distance(plane, box_mins, box_maxs);
            const float d1 = dot(plane.normal, start) - dist;
            const float d2 = dot(plane.normal, end) - dist;
            // Touching a face counts as outside, as for the free test.
            if (d1 >= 0.0f) starts_out = true;
            if (d1 >= 0.0f && d2 >= d1) {
                misses = true;
                break;
            }
            if (d1 < 0.0f && d2 <= 0.0f) continue;
            if (d1 > d2) {
                const float f = (d1 - SURFACE_GAP) / (d1 - d2);
                if (f > enter) {
                    enter = f;
                    normal = plane.normal;
                }
            } else {
                leave = std::min(leave, (d1 + SURFACE_GAP) / (d1 - d2));
            }
        }
        if (misses || brush.planes.empty()) continue;
        if (!starts_out) {
            result.start_solid = true;
            result.fraction = 0.0f;
            continue;
        }
        if (enter < leave && enter > -1.0f) {
            const float f = std::max(enter, 0.0f);
            if (f < result.fraction) {
                result.fraction = f;
                result.normal = normal;
            }
        }
    }
    return result;
}

std::optional<Vec3> find_floor_below(const CollisionWorld& world, Vec3 point, Vec3 offset, Vec3 half_extents,
                                     float max_drop) {
    if (!finite(point) || !finite(offset) || !finite(half_extents) || !std::isfinite(max_drop)) return std::nullopt;
    if (!(half_extents.x > 0.0f && half_extents.y > 0.0f && half_extents.z > 0.0f && max_drop > 0.0f))
        return std::nullopt;
    std::optional<Vec3> start;
    for (float raise : {0.0f, 1.0f, 2.0f, 4.0f, 8.0f}) {
        const Vec3 at = point + offset + Vec3(0.0f, 0.0f, raise);
        if (box_free(world, at, half_extents)) {
            start = at;
            break;
        }
    }
    if (!start) return std::nullopt;
    const Vec3 end = point + offset - Vec3(0.0f, 0.0f, max_drop);
    const Trace trace = trace_box(world, *start, end, -half_extents, half_extents);
    if (trace.start_solid || !(trace.fraction < 1.0f) || trace.normal.z < 0.65f) return std::nullopt;
    const Vec3 hit = *start + (end - *start) * trace.fraction;
    if (!box_free(world, hit, half_extents)) return std::nullopt;
    return hit - offset;
}

Result<CollisionShape> build_inline_model_shape(const BspMap& map, std::uint32_t model, Vec3 position, Quat rotation,
                                                bool /*flag*/) {
    if (model >= map.models.size()) return Error("Movement inline model out of range");
    const BspModel& m = map.models[model];
    if (m.first_brush == m.brush_end) return Error("Inline collision brush has no closed volume");
    CollisionShape shape;
    shape.model = {model, std::pair{m.mins, m.maxs}};
    shape.rotation = rotation;
    shape.position = position;
    shape.bounds = std::pair{m.mins + position, m.maxs + position};
    return shape;
}

}  // namespace orr
