#include "geometry.hpp"

#include <algorithm>
#include <cmath>

namespace orr::fixturepack {

namespace {

constexpr double ON_EPSILON = 1e-6;
constexpr double BASE_EXTENT = 262144.0;

D3 add(const D3& a, const D3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
D3 sub(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
D3 scale(const D3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
D3 cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const D3& a) { return std::sqrt(dot(a, a)); }
D3 normalize(const D3& a) { return scale(a, 1.0 / length(a)); }

bool finite(const D3& a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

Result<void> check_extent(const D3& mins, const D3& maxs) {
    if (!finite(mins) || !finite(maxs)) return make_error("Non-finite brush bounds");
    for (int i = 0; i < 3; ++i)
        if (!(mins[static_cast<std::size_t>(i)] < maxs[static_cast<std::size_t>(i)]))
            return make_error("Brush bounds are empty or inverted");
    return ok();
}

BrushPlane plane_through(const D3& normal, const D3& point, int shader) {
    D3 n = normalize(normal);
    return {n, dot(n, point), shader};
}

// Rotates a shape built for rising toward +x into the asked direction about the box centre.
struct Frame {
    Rise rise;
    D3 mins, maxs;
    // Coordinates along the rise axis run 0..1 from the low end; `a` across.
    D3 point(double along, double across, double z) const {
        double x0 = mins[0], x1 = maxs[0], y0 = mins[1], y1 = maxs[1];
        switch (rise) {
            case Rise::pos_x: return {x0 + (x1 - x0) * along, y0 + (y1 - y0) * across, z};
            case Rise::neg_x: return {x1 - (x1 - x0) * along, y0 + (y1 - y0) * across, z};
            case Rise::pos_y: return {x0 + (x1 - x0) * across, y0 + (y1 - y0) * along, z};
            case Rise::neg_y: return {x0 + (x1 - x0) * across, y1 - (y1 - y0) * along, z};
        }
        return {};
    }
    D3 dir() const {
        switch (rise) {
            case Rise::pos_x: return {1, 0, 0};
            case Rise::neg_x: return {-1, 0, 0};
            case Rise::pos_y: return {0, 1, 0};
            case Rise::neg_y: return {0, -1, 0};
        }
        return {};
    }
};

}  // namespace

Result<Rise> parse_rise(std::string_view text) {
    if (text == "+x") return Rise::pos_x;
    if (text == "-x") return Rise::neg_x;
    if (text == "+y") return Rise::pos_y;
    if (text == "-y") return Rise::neg_y;
    return make_error("Rise must be +x, -x, +y or -y: " + std::string(text));
}

Result<ConvexBrush> make_box(const D3& mins, const D3& maxs, int shader) {
    TRY(check_extent(mins, maxs));
    ConvexBrush b;
    b.shader = shader;
    b.sides = {
        {{-1, 0, 0}, -mins[0], shader}, {{1, 0, 0}, maxs[0], shader},
        {{0, -1, 0}, -mins[1], shader}, {{0, 1, 0}, maxs[1], shader},
        {{0, 0, -1}, -mins[2], shader}, {{0, 0, 1}, maxs[2], shader},
    };
    return b;
}

Result<ConvexBrush> make_wedge(const D3& mins, const D3& maxs, Rise rise, int shader) {
    TRY(check_extent(mins, maxs));
    ConvexBrush box = TRY(make_box(mins, maxs, shader));
    Frame fr{rise, mins, maxs};
    const D3 d = fr.dir();
    // Keep the four sides that are not the top and not the low-end face; add the slope.
    ConvexBrush b;
    b.shader = shader;
    for (const auto& s : box.sides) {
        if (s.normal[2] > 0.5) continue;
        if (dot(s.normal, d) < -0.5) continue;
        b.sides.push_back(s);
    }
    const D3 low = fr.point(0, 0, mins[2]);
    const D3 high = fr.point(1, 0, maxs[2]);
    const D3 slope = sub(high, low);
    const D3 across = cross({0, 0, 1}, d);
    D3 n = cross(slope, across);
    if (n[2] < 0) n = scale(n, -1);
    b.sides.push_back(plane_through(n, low, shader));
    return b;
}

Result<ConvexBrush> make_ramp(const D3& mins, const D3& maxs, Rise rise, int shader) {
    TRY(check_extent(mins, maxs));
    if (maxs[2] - mins[2] < 2.0) return make_error("A ramp needs a height of 2 or more");
    ConvexBrush b = TRY(make_box(mins, maxs, shader));
    Frame fr{rise, mins, maxs};
    const D3 d = fr.dir();
    // The slope runs one unit above both ends, so the low end keeps a face one
    // unit high and the top a narrow strip: all six axial sides stay.
    const D3 low = fr.point(0, 0, mins[2] + 1.0);
    const D3 high = fr.point(1, 0, maxs[2] + 1.0);
    const D3 across = cross({0, 0, 1}, d);
    D3 n = cross(sub(high, low), across);
    if (n[2] < 0) n = scale(n, -1);
    b.sides.push_back(plane_through(n, low, shader));
    TRY(brush_faces(b));
    return b;
}

Result<std::vector<ConvexBrush>> make_stairs(const D3& mins, const D3& maxs, int steps, Rise rise, int shader) {
    TRY(check_extent(mins, maxs));
    if (steps < 1 || steps > 256) return make_error("Stairs need 1 to 256 steps");
    Frame fr{rise, mins, maxs};
    std::vector<ConvexBrush> out;
    const double h = (maxs[2] - mins[2]) / steps;
    for (int k = 0; k < steps; ++k) {
        D3 a = fr.point(static_cast<double>(k) / steps, 0, mins[2]);
        D3 b = fr.point(static_cast<double>(k + 1) / steps, 1, mins[2] + h * (k + 1));
        D3 lo{std::fmin(a[0], b[0]), std::fmin(a[1], b[1]), a[2]};
        D3 hi{std::fmax(a[0], b[0]), std::fmax(a[1], b[1]), b[2]};
        out.push_back(TRY(make_box(lo, hi, shader)));
    }
    return out;
}

Result<std::vector<ConvexBrush>> make_room(const D3& mins, const D3& maxs, double t, int shader) {
    TRY(check_extent(mins, maxs));
    if (!(t > 0) || !std::isfinite(t)) return make_error("Room walls need a positive thickness");
    std::vector<ConvexBrush> out;
    const D3 lo = sub(mins, {t, t, t});
    const D3 hi = add(maxs, {t, t, t});
    out.push_back(TRY(make_box(lo, {hi[0], hi[1], mins[2]}, shader)));                      // floor
    out.push_back(TRY(make_box({lo[0], lo[1], maxs[2]}, hi, shader)));                      // ceiling
    out.push_back(TRY(make_box({lo[0], lo[1], mins[2]}, {mins[0], hi[1], maxs[2]}, shader)));  // -x
    out.push_back(TRY(make_box({maxs[0], lo[1], mins[2]}, {hi[0], hi[1], maxs[2]}, shader)));  // +x
    out.push_back(TRY(make_box({mins[0], lo[1], mins[2]}, {maxs[0], mins[1], maxs[2]}, shader)));  // -y
    out.push_back(TRY(make_box({mins[0], maxs[1], mins[2]}, {maxs[0], hi[1], maxs[2]}, shader)));  // +y
    return out;
}

Result<std::vector<ConvexBrush>> make_corridor(const CorridorSpec& c) {
    if (c.points.size() < 2) return make_error("A corridor needs at least two points");
    if (!(c.width > 0) || !(c.thickness > 0) || !(c.wall_height >= 0) || !(c.max_slope >= 0) ||
        !std::isfinite(c.width) || !std::isfinite(c.thickness) || !std::isfinite(c.wall_height) ||
        !std::isfinite(c.max_slope))
        return make_error("Corridor needs positive width and thickness, non-negative wall height and slope");
    for (const auto& p : c.points)
        if (!finite(p)) return make_error("Non-finite corridor point");
    std::vector<ConvexBrush> out;
    const double half = c.width / 2;
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
        const D3& p0 = c.points[i];
        const D3& p1 = c.points[i + 1];
        const D3 run{p1[0] - p0[0], p1[1] - p0[1], 0};
        const double hlen = length(run);
        if (hlen < 1.0) return make_error("Corridor segment " + std::to_string(i + 1) + " has no horizontal length");
        const double slope = std::fabs(p1[2] - p0[2]) / hlen;
        if (slope > c.max_slope)
            return make_error("Corridor segment " + std::to_string(i + 1) + " is steeper than the allowed slope");
        const D3 d = scale(run, 1.0 / hlen);
        const D3 l{-d[1], d[0], 0};
        D3 up = cross(sub(p1, p0), l);
        if (up[2] < 0) up = scale(up, -1);
        up = normalize(up);
        // A sloped block between the end planes, the top through p0 + top_z,
        // the bottom through p0 + bottom_z, the sides at offsets a..b along l.
        auto block = [&](double bottom_z, double top_z, double a, double b) {
            ConvexBrush br;
            br.shader = c.shader;
            br.sides.push_back({scale(d, -1), -dot(d, p0), c.shader});
            br.sides.push_back({d, dot(d, p1), c.shader});
            br.sides.push_back({scale(l, -1), -(dot(l, p0) + a), c.shader});
            br.sides.push_back({l, dot(l, p0) + b, c.shader});
            br.sides.push_back({up, dot(up, add(p0, {0, 0, top_z})), c.shader});
            br.sides.push_back({scale(up, -1), -dot(up, add(p0, {0, 0, bottom_z})), c.shader});
            return br;
        };
        out.push_back(block(-c.thickness, 0, -half, half));
        if (c.wall_height > 0) {
            out.push_back(block(-c.thickness, c.wall_height, -half - c.thickness, -half));
            out.push_back(block(-c.thickness, c.wall_height, half, half + c.thickness));
        }
    }
    // Pads under inner points close the floor where segments change direction.
    const double pad = half * std::sqrt(2.0);
    for (std::size_t i = 1; i + 1 < c.points.size(); ++i) {
        const D3& p = c.points[i];
        out.push_back(TRY(make_box({p[0] - pad, p[1] - pad, p[2] - c.thickness}, {p[0] + pad, p[1] + pad, p[2]}, c.shader)));
    }
    for (const auto& b : out) TRY(brush_faces(b));
    return out;
}

Result<std::vector<std::vector<D3>>> brush_faces(const ConvexBrush& brush) {
    if (brush.sides.size() < 4 || brush.sides.size() > 256) return make_error("A brush needs 4 to 256 sides");
    std::vector<std::vector<D3>> faces;
    for (std::size_t i = 0; i < brush.sides.size(); ++i) {
        const BrushPlane& pl = brush.sides[i];
        const D3 n = pl.normal;
        if (!finite(n) || !std::isfinite(pl.dist) || std::fabs(length(n) - 1.0) > 1e-9)
            return make_error("Brush side with a bad plane");
        // A huge square on the plane, cut down by every other side.
        int major = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(n[static_cast<std::size_t>(k)]) > std::fabs(n[static_cast<std::size_t>(major)])) major = k;
        D3 up = major == 2 ? D3{1, 0, 0} : D3{0, 0, 1};
        up = normalize(sub(up, scale(n, dot(up, n))));
        const D3 right = cross(up, n);
        const D3 org = scale(n, pl.dist);
        std::vector<D3> w = {
            add(org, add(scale(right, -BASE_EXTENT), scale(up, BASE_EXTENT))),
            add(org, add(scale(right, BASE_EXTENT), scale(up, BASE_EXTENT))),
            add(org, add(scale(right, BASE_EXTENT), scale(up, -BASE_EXTENT))),
            add(org, add(scale(right, -BASE_EXTENT), scale(up, -BASE_EXTENT))),
        };
        for (std::size_t j = 0; j < brush.sides.size() && !w.empty(); ++j) {
            if (j == i) continue;
            const BrushPlane& cut = brush.sides[j];
            std::vector<D3> kept;
            for (std::size_t k = 0; k < w.size(); ++k) {
                const D3& a = w[k];
                const D3& b = w[(k + 1) % w.size()];
                const double da = dot(cut.normal, a) - cut.dist;
                const double db = dot(cut.normal, b) - cut.dist;
                if (da <= ON_EPSILON) kept.push_back(a);
                if ((da > ON_EPSILON && db < -ON_EPSILON) || (da < -ON_EPSILON && db > ON_EPSILON)) {
                    const double t = da / (da - db);
                    kept.push_back(add(a, scale(sub(b, a), t)));
                }
            }
            w = std::move(kept);
        }
        // Drop repeated points, then require some area.
        std::vector<D3> clean;
        for (const auto& p : w)
            if (clean.empty() || length(sub(p, clean.back())) > 1e-4) clean.push_back(p);
        while (clean.size() > 1 && length(sub(clean.front(), clean.back())) <= 1e-4) clean.pop_back();
        D3 area{0, 0, 0};
        for (std::size_t k = 0; k < clean.size(); ++k) area = add(area, cross(clean[k], clean[(k + 1) % clean.size()]));
        if (clean.size() < 3 || length(area) < 1e-3)
            return make_error("Brush side " + std::to_string(i) + " has no area: not a clean convex brush");
        for (const auto& p : clean)
            if (std::fabs(p[0]) > BASE_EXTENT / 2 || std::fabs(p[1]) > BASE_EXTENT / 2 || std::fabs(p[2]) > BASE_EXTENT / 2)
                return make_error("Brush is open or too large");
        // Counter-clockwise about the outward normal.
        if (dot(area, n) < 0) std::reverse(clean.begin(), clean.end());
        faces.push_back(std::move(clean));
    }
    return faces;
}

}  // namespace orr::fixturepack
