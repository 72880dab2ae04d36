// Convex collision pieces and the box sweep against one of them: the shared
// ground of the map's collision world and of model shapes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

// The cheap cull: overlap of the sweep's bounds, then a slab test. Inline, as
// the piece tree's walk runs it for every piece it looks at.
inline bool sweep_touches_box(const Sweep& s, const Bounds& box) {
    for (int k = 0; k < 3; ++k)
        if (!(box.mins[k] <= s.hi[k] && box.maxs[k] >= s.lo[k])) return false;
    float tmin = 0.0f, tmax = 1.0f;
    for (int k = 0; k < 3; ++k) {
        if (s.inverse[k] == 0.0f) continue;
        const float t0 = (box.mins[k] - s.grown[k] - s.start[k]) * s.inverse[k];
        const float t1 = (box.maxs[k] + s.grown[k] - s.start[k]) * s.inverse[k];
        tmin = std::max(tmin, std::min(t0, t1));
        tmax = std::min(tmax, std::max(t0, t1));
        if (tmin > tmax) return false;
    }
    return true;
}

// What one convex piece does to a sweep, on its own.
struct PieceContact {
    enum class Kind : std::uint8_t { Misses, Enters, StartsInside };
    Kind kind = Kind::Misses;
    bool all_solid = false;    // starts inside and never gets out
    float enter = 0.0f;        // where it enters; below 0 when the start already lies within the epsilon
    Vec3 normal = Vec3(0.0f);  // the plane it enters through
};

inline PieceContact sweep_piece(std::span<const Plane> planes, Vec3 start, Vec3 end, Vec3 h) {
    float enter = -std::numeric_limits<float>::infinity();
    float leave = 1.0f;
    bool start_out = false, get_out = false;
    Vec3 hit_normal(0.0f);
    for (const Plane& p : planes) {
        const Vec3 n = p.normal;
        const float offset = std::fabs(n.x) * h.x + std::fabs(n.y) * h.y + std::fabs(n.z) * h.z;
        const float d1 = dot3(n, start) - (p.distance + offset);
        const float d2 = dot3(n, end) - (p.distance + offset);
        if (d1 >= 0.0f && d2 >= d1) return {};
        if (d1 >= 0.0f) start_out = true;
        if (d2 >= 0.0f) get_out = true;
        if (d1 < 0.0f && d2 < 0.0f) continue;
        if (d1 > d2) {
            const float f = (d1 - TRACE_EPSILON) / (d1 - d2);
            if (f > enter) {
                enter = f;
                hit_normal = n;
            }
        } else if (d1 < d2) {
            leave = std::min(leave, (d1 + TRACE_EPSILON) / (d1 - d2));
        }
        if (enter > leave) return {};
    }
    if (!start_out) return {PieceContact::Kind::StartsInside, !get_out, 0.0f, Vec3(0.0f)};
    if (enter < leave && std::isfinite(enter)) return {PieceContact::Kind::Enters, false, enter, hit_normal};
    return {};
}

// Merges one piece's contact into the running trace: a start inside sets the
// flags (never getting out also stops the trace at 0); an entry lowers the
// trace only when strictly earlier, and never below 0.
inline void merge_contact(const PieceContact& contact, Trace& trace) {
    if (contact.kind == PieceContact::Kind::StartsInside) {
        trace.start_solid = true;
        if (contact.all_solid) {
            trace.all_solid = true;
            trace.fraction = 0.0f;
        }
    } else if (contact.kind == PieceContact::Kind::Enters && contact.enter < trace.fraction) {
        trace.fraction = std::max(contact.enter, 0.0f);
        trace.normal = contact.normal;
    }
}

// Clips one convex piece into the running trace.
inline void trace_brush_planes(std::span<const Plane> planes, Vec3 start, Vec3 end, Vec3 half_extents,
                               Trace& trace) {
    merge_contact(sweep_piece(planes, start, end, half_extents), trace);
}

// A triangle thickened to a slab 1/8 each side of its plane; none when degenerate.
std::optional<CollisionPiece> build_triangle_piece(Vec3 a, Vec3 b, Vec3 c);

}  // namespace orr
