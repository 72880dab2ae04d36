// Convex collision pieces and the box sweep against one of them: the shared
// ground of the map's collision world and of model shapes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/math.hpp"
#include "core/vector_text.hpp"
#include "core/rotation.hpp"

namespace orr {

// A point p is inside when dot(normal, p) <= distance.
struct Plane {
    Vec3 normal = Vec3(0.0f);
    float distance = 0.0f;
};

struct Bounds {
    Vec3 mins = Vec3(0.0f);
    Vec3 maxs = Vec3(0.0f);
};

struct CollisionPiece {
    std::vector<Plane> planes;
    Bounds bounds;
};

// The stop position is start + fraction * (end - start); there is no end field.
struct Trace {
    float fraction = 1.0f;
    Vec3 normal = Vec3(0.0f);
    bool start_solid = false;
    bool all_solid = false;
};

// Diagnostic form for route logs and messages.
std::string trace_text(const Trace& trace);

// A swept box stops this far short of the plane it meets.
inline constexpr float TRACE_EPSILON = 1.0f / 32.0f;

// start + fraction * (end - start), the way every trace result is read.
inline Vec3 point_along(Vec3 start, Vec3 end, float fraction) { return start + (end - start) * fraction; }

// Per-axis minimum and maximum; a NaN component gives way to the other value.
Bounds bounds_union(const Bounds& a, const Bounds& b);

// What a sweep needs of itself once, before any box or plane is looked at.
struct Sweep {
    Vec3 start = Vec3(0.0f);
    Vec3 end = Vec3(0.0f);
    Vec3 half = Vec3(0.0f);
    Vec3 grown = Vec3(0.0f);  // half + epsilon
    Vec3 lo = Vec3(0.0f);
    Vec3 hi = Vec3(0.0f);
    Vec3 inverse = Vec3(0.0f);  // 0 along an axis the sweep does not move on
};
Sweep make_sweep(Vec3 start, Vec3 end, Vec3 half_extents);

// The cheap cull: overlap of the sweep's bounds, then a slab test.
bool sweep_touches_box(const Sweep& sweep, const Bounds& box);

// Clips one convex piece; lowers the running trace only for a strictly earlier hit.
void trace_brush_planes(std::span<const Plane> planes, Vec3 start, Vec3 end, Vec3 half_extents, Trace& trace);

// A triangle thickened to a slab 1/8 each side of its plane; none when degenerate.
std::optional<CollisionPiece> build_triangle_piece(Vec3 a, Vec3 b, Vec3 c);

}  // namespace orr
