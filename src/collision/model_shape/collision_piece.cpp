#include "collision/model_shape/collision_piece.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>

namespace orr {

std::string trace_text(const Trace& t) {
    return fmt::format("Trace {{ fraction: {}, normal: {}, start_solid: {}, all_solid: {} }}", t.fraction,
                       vec3_text(t.normal), t.start_solid, t.all_solid);
}

Bounds bounds_union(const Bounds& a, const Bounds& b) {
    Bounds r;
    for (int k = 0; k < 3; ++k) {
        r.mins[k] = std::fmin(a.mins[k], b.mins[k]);
        r.maxs[k] = std::fmax(a.maxs[k], b.maxs[k]);
    }
    return r;
}

Sweep make_sweep(Vec3 start, Vec3 end, Vec3 half_extents) {
    Sweep s;
    s.start = start;
    s.end = end;
    s.half = half_extents;
    s.grown = half_extents + Vec3(TRACE_EPSILON);
    for (int k = 0; k < 3; ++k) {
        s.lo[k] = std::min(start[k], end[k]) - s.grown[k];
        s.hi[k] = std::max(start[k], end[k]) + s.grown[k];
        const float delta = end[k] - start[k];
        s.inverse[k] = delta == 0.0f ? 0.0f : 1.0f / delta;
    }
    return s;
}

std::optional<CollisionPiece> build_triangle_piece(Vec3 p0, Vec3 p1, Vec3 p2) {
    const Vec3 n = cross3(p1 - p0, p2 - p0);
    const float n2 = dot3(n, n);
    if (n2 < 1e-6f) return std::nullopt;
    const Vec3 u = n / std::sqrt(n2);
    const Vec3 slab = u / 8.0f;
    const std::array<Vec3, 6> corners{p0 + slab, p1 + slab, p2 + slab, p0 - slab, p1 - slab, p2 - slab};

    std::vector<Vec3> candidates{u,
                                 -u,
                                 Vec3(1.0f, 0.0f, 0.0f),
                                 Vec3(-1.0f, 0.0f, 0.0f),
                                 Vec3(0.0f, 1.0f, 0.0f),
                                 Vec3(0.0f, -1.0f, 0.0f),
                                 Vec3(0.0f, 0.0f, 1.0f),
                                 Vec3(0.0f, 0.0f, -1.0f)};
    const Vec3 axes[3] = {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
    for (Vec3 edge : {p1 - p0, p2 - p1, p0 - p2, u}) {
        const std::optional<Vec3> unit_edge = normalized(edge);
        if (!unit_edge) continue;
        const Vec3 d = *unit_edge;
        const Vec3 side = cross3(d, u);
        const float side2 = dot3(side, side);
        if (side2 > 1e-6f) candidates.push_back(side / std::sqrt(side2));
        for (Vec3 axis : axes) {
            const Vec3 c = cross3(d, axis);
            const float c2 = dot3(c, c);
            if (!(c2 > 1e-6f)) continue;
            const Vec3 unit = c / std::sqrt(c2);
            candidates.push_back(unit);
            candidates.push_back(-unit);
        }
    }

    CollisionPiece piece;
    for (Vec3 m : candidates) {
        bool duplicate = false;
        for (const Plane& kept : piece.planes)
            if (dot3(kept.normal, m) > 0.99999f) {
                duplicate = true;
                break;
            }
        if (duplicate) continue;
        float distance = dot3(m, corners[0]);
        for (std::size_t i = 1; i < corners.size(); ++i) distance = std::max(distance, dot3(m, corners[i]));
        piece.planes.push_back({m, distance});
    }
    piece.bounds = {corners[0], corners[0]};
    for (Vec3 c : corners) {
        piece.bounds.mins = glm::min(piece.bounds.mins, c);
        piece.bounds.maxs = glm::max(piece.bounds.maxs, c);
    }
    return piece;
}

}  // namespace orr
