// Convex brushes from simple shapes, and the face polygons of a brush.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace orr::fixturepack {

using D3 = std::array<double, 3>;

// Points p with dot(normal, p) <= dist are inside; normals point out.
struct BrushPlane {
    D3 normal{};
    double dist = 0.0;
    int shader = 0;
};

struct ConvexBrush {
    std::vector<BrushPlane> sides;
    int shader = 0;  // the brush's own material (contents)
};

// Horizontal direction in which a wedge or stairs rise.
enum class Rise { pos_x, neg_x, pos_y, neg_y };
Result<Rise> parse_rise(std::string_view text);

Result<ConvexBrush> make_box(const D3& mins, const D3& maxs, int shader);
// Solid ramp: full height at the rising end, zero height at the other.
Result<ConvexBrush> make_wedge(const D3& mins, const D3& maxs, Rise rise, int shader);
// A walkable ramp that keeps the six axial sides a world brush needs: the box
// cut by a slope from one unit above its low end to one unit above its top.
Result<ConvexBrush> make_ramp(const D3& mins, const D3& maxs, Rise rise, int shader);
// `steps` boxes, each one step higher, filling the box from the low end.
Result<std::vector<ConvexBrush>> make_stairs(const D3& mins, const D3& maxs, int steps, Rise rise, int shader);
// Six slabs of `thickness` around the open interior mins..maxs.
Result<std::vector<ConvexBrush>> make_room(const D3& mins, const D3& maxs, double thickness, int shader);

struct CorridorSpec {
    std::vector<D3> points;  // floor centre line; the floor top passes through them
    double width = 0.0;
    double thickness = 0.0;
    double wall_height = 0.0;  // 0: no walls
    double max_slope = 1.0;    // steepest rise over horizontal run per segment
    int shader = 0;
};
// A floor slab and two walls per segment, and a floor pad under every inner point.
// Walls are not joined at bends: the outer corner of a bend stays open.
Result<std::vector<ConvexBrush>> make_corridor(const CorridorSpec& spec);

// The polygon of each side, in side order (points wound clockwise seen from outside,
// the usual order for front faces with outward normals). Fails for a side that
// has no area: the brush is not a clean convex solid.
Result<std::vector<std::vector<D3>>> brush_faces(const ConvexBrush& brush);

}  // namespace orr::fixturepack
