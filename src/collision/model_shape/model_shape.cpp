#include "collision/model_shape/model_shape.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "bsp/entity_values.hpp"

namespace orr {
namespace {

constexpr char NO_CLOSED_VOLUME[] = "Inline collision brush has no closed volume";

bool finite3(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool inside_all(std::span<const Plane> planes, Vec3 p, float tolerance) {
    for (const Plane& plane : planes)
        if (!(dot3(plane.normal, p) - plane.distance <= tolerance)) return false;
    return true;
}

bool within(const Bounds& b, Vec3 p) {
    for (int k = 0; k < 3; ++k)
        if (!(p[k] >= b.mins[k] && p[k] <= b.maxs[k])) return false;
    return true;
}

// Every finite three-plane point, in triple order (i outermost).
template <class Visit>
void for_each_plane_point(std::span<const Plane> planes, Visit&& visit) {
    const std::size_t n = planes.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                const Plane& a = planes[i];
                const Plane& b = planes[j];
                const Plane& c = planes[k];
                const Vec3 bc = cross3(b.normal, c.normal);
                const float det = dot3(a.normal, bc);
                if (std::fabs(det) < 0.00001f) continue;
                const Vec3 sum = bc * a.distance + cross3(c.normal, a.normal) * b.distance +
                                 cross3(a.normal, b.normal) * c.distance;
                const Vec3 p = sum / det;
                if (!finite3(p)) continue;
                visit(p);
            }
}

Bounds point_bounds(std::span<const Vec3> points) {
    Bounds b{points.front(), points.front()};
    for (Vec3 p : points) {
        b.mins = glm::min(b.mins, p);
        b.maxs = glm::max(b.maxs, p);
    }
    return b;
}

struct BrushRange {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
};

Result<BrushRange> model_brushes(const BspMap& map, const BspModel& m) {
    if (m.first_brush > m.brush_end || m.brush_end > map.brushes.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
    return BrushRange{m.first_brush, m.brush_end};
}

Result<std::uint32_t> brush_contents(const BspMap& map, std::uint32_t brush) {
    const std::uint32_t shader = map.brushes[brush].shader;
    if (shader >= map.shaders.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
    return map.shaders[shader].content_flags;
}

// The collision triangles of the model's solid patches.
Result<std::vector<ModelTriangle>> solid_patch_triangles(const BspMap& map, const BspModel& m) {
    std::vector<ModelTriangle> out;
    if (m.first_surface > m.surface_end || m.surface_end > map.surfaces.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
    for (std::uint32_t s = m.first_surface; s < m.surface_end; ++s) {
        const BspSurface& surface = map.surfaces[s];
        if (surface.surface_type != SURFACE_PATCH) continue;
        if (surface.shader >= map.shaders.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
        const BspShader& shader = map.shaders[surface.shader];
        if ((shader.content_flags & MODEL_SOLID_CONTENTS) == 0 || (shader.surface_flags & NONCOLLIDING_PATCH_FLAG))
            continue;
        const SurfaceMesh mesh = tessellate_bsp_surface(map, surface);
        for (const auto& t : collect_patch_triangles(mesh)) out.push_back(t);
    }
    return out;
}

}  // namespace

const std::vector<CollisionPiece>& PosedModel::pieces() const {
    std::call_once(once_, [this] {
        pieces_ = pose_moving_model_pieces(*base_, translation_, rotation_);
        computed_.store(true, std::memory_order_release);
    });
    return pieces_;
}

std::span<const CollisionPiece> ModelShape::active_pieces() const {
    if (posed) return posed->pieces();
    if (pieces) return *pieces;
    return {};
}

ModelShape compute_piece_bounds(std::vector<CollisionPiece> pieces) {
    ModelShape shape;
    std::optional<Bounds> bounds;
    for (const CollisionPiece& p : pieces) bounds = bounds ? bounds_union(*bounds, p.bounds) : p.bounds;
    shape.bounds = bounds;
    shape.pieces = std::make_shared<const std::vector<CollisionPiece>>(std::move(pieces));
    return shape;
}

CollisionPiece box_piece(Vec3 m, Vec3 M) {
    CollisionPiece piece;
    piece.planes = {{Vec3(1.0f, 0.0f, 0.0f), M.x},  {Vec3(-1.0f, 0.0f, 0.0f), -m.x},
                    {Vec3(0.0f, 1.0f, 0.0f), M.y},  {Vec3(0.0f, -1.0f, 0.0f), -m.y},
                    {Vec3(0.0f, 0.0f, 1.0f), M.z},  {Vec3(0.0f, 0.0f, -1.0f), -m.z}};
    piece.bounds = {m, M};
    return piece;
}

ModelShape box_model_shape(Vec3 minimum, Vec3 maximum) {
    return compute_piece_bounds({box_piece(minimum, maximum)});
}

Result<std::vector<Plane>> collect_brush_planes(const BspMap& map, std::uint32_t brush) {
    if (brush >= map.brushes.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
    const BspBrush& b = map.brushes[brush];
    if (b.first_side > b.side_end || b.side_end > map.brush_side_planes.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
    std::vector<Plane> planes;
    planes.reserve(b.side_end - b.first_side);
    for (std::uint32_t s = b.first_side; s < b.side_end; ++s) {
        const std::uint32_t plane = map.brush_side_planes[s];
        if (plane >= map.planes.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
        planes.push_back({map.planes[plane].normal, map.planes[plane].distance});
    }
    return planes;
}

std::vector<ModelTriangle> collect_patch_triangles(const SurfaceMesh& mesh) {
    std::vector<ModelTriangle> out;
    for (std::size_t i = 0; i + 3 <= mesh.indexes.size(); i += 3) {
        const std::uint16_t a = mesh.indexes[i], b = mesh.indexes[i + 1], c = mesh.indexes[i + 2];
        // The tessellator builds its own indexes; a stray one is skipped rather than read.
        if (a >= mesh.vertices.size() || b >= mesh.vertices.size() || c >= mesh.vertices.size()) continue;
        out.push_back({mesh.vertices[a].position, mesh.vertices[b].position, mesh.vertices[c].position});
    }
    return out;
}

std::vector<Plane> transform_planes(std::span<const Plane> planes, Vec3 translation, const Quat& rotation) {
    std::vector<Plane> out;
    out.reserve(planes.size());
    for (const Plane& p : planes) {
        const Vec3 n = rotate_vector(rotation, p.normal);
        out.push_back({n, p.distance + dot3(n, translation)});
    }
    return out;
}

std::vector<Vec3> transform_points(std::span<const Vec3> points, Vec3 translation, const Quat& rotation) {
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (Vec3 p : points) out.push_back(rotate_vector(rotation, p) + translation);
    return out;
}

Result<std::vector<Vec3>> brush_corners(std::span<const Plane> planes) {
    std::vector<Vec3> corners;
    for_each_plane_point(planes, [&](Vec3 p) {
        if (!inside_all(planes, p, 0.01f)) return;
        for (Vec3 c : corners) {
            const Vec3 d = c - p;
            if (dot3(d, d) < 0.0001f) return;
        }
        corners.push_back(p);
    });
    if (corners.size() < 4) return Error(NO_CLOSED_VOLUME);
    return corners;
}

std::vector<Vec3> brush_edge_directions(std::span<const Vec3> corners, std::span<const Plane> planes,
                                        const std::optional<Quat>& rotation) {
    std::vector<Vec3> out;
    for (std::size_t i = 0; i < corners.size(); ++i)
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            const Vec3 a = corners[i], b = corners[j];
            int shared = 0;
            for (const Plane& p : planes)
                if (std::fabs(dot3(p.normal, a) - p.distance) <= 0.01f &&
                    std::fabs(dot3(p.normal, b) - p.distance) <= 0.01f)
                    ++shared;
            if (shared < 2) continue;
            Vec3 dir = b - a;
            if (rotation) dir = rotate_vector(*rotation, dir);
            dir = dir / length3(dir);
            bool duplicate = false;
            for (Vec3 e : out) {
                const Vec3 minus = e - dir, plus = e + dir;
                if (dot3(minus, minus) < 1e-10f || dot3(plus, plus) < 1e-10f) {
                    duplicate = true;
                    break;
                }
            }
            if (!duplicate) out.push_back(dir);
        }
    return out;
}

CollisionPiece bevelled_piece(std::span<const Vec3> corners, std::vector<Plane> planes, std::span<const Vec3> edges) {
    auto offer = [&](Vec3 n) {
        for (const Plane& p : planes) {
            const Vec3 d = p.normal - n;
            if (dot3(d, d) < 1e-10f) return;
        }
        float support = -std::numeric_limits<float>::infinity();
        for (Vec3 c : corners) support = std::max(support, dot3(n, c));
        planes.push_back({n, support});
    };
    const Vec3 axes[3] = {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
    for (Vec3 axis : axes) {
        offer(axis);
        offer(-axis);
    }
    for (Vec3 e : edges)
        for (Vec3 axis : axes) {
            const Vec3 c = cross3(e, axis);
            const float c2 = dot3(c, c);
            if (!(c2 > 0.000001f)) continue;
            const Vec3 n = c / std::sqrt(c2);
            offer(n);
            offer(-n);
        }
    CollisionPiece piece;
    piece.planes = std::move(planes);
    piece.bounds = point_bounds(corners);
    return piece;
}

Result<ModelShape> build_inline_model_shape(const BspMap& map, std::uint64_t model, Vec3 translation,
                                            const Quat& rotation, bool solid_only) {
    if (model >= map.models.size()) return Error("Invalid inline model " + std::to_string(model));
    const BrushRange range = TRY(model_brushes(map, map.models[model]));
    std::vector<CollisionPiece> pieces;
    for (std::uint32_t b = range.first; b < range.end; ++b) {
        const std::uint32_t contents = TRY(brush_contents(map, b));
        if (solid_only && (contents & MODEL_SOLID_CONTENTS) == 0) continue;
        const std::vector<Plane> planes = TRY(collect_brush_planes(map, b));
        const std::vector<Vec3> corners = TRY(brush_corners(planes));
        const std::vector<Vec3> edges = brush_edge_directions(corners, planes, rotation);
        pieces.push_back(bevelled_piece(transform_points(corners, translation, rotation),
                                        transform_planes(planes, translation, rotation), edges));
    }
    return compute_piece_bounds(std::move(pieces));
}

Result<std::shared_ptr<const MovingModelShape>> build_moving_model_shape(const BspMap& map, std::uint64_t model,
                                                                         bool include_patches) {
    if (model >= map.models.size()) return Error("Invalid moving model");
    const BspModel& m = map.models[model];
    const BrushRange range = TRY(model_brushes(map, m));
    auto shape = std::make_shared<MovingModelShape>();
    for (std::uint32_t b = range.first; b < range.end; ++b) {
        const std::uint32_t contents = TRY(brush_contents(map, b));
        if ((contents & MODEL_SOLID_CONTENTS) == 0) continue;
        MovingBrush brush;
        brush.planes = TRY(collect_brush_planes(map, b));
        brush.corners = TRY(brush_corners(brush.planes));
        brush.edges = brush_edge_directions(brush.corners, brush.planes, std::nullopt);
        shape->brushes.push_back(std::move(brush));
    }
    if (include_patches) shape->triangles = TRY(solid_patch_triangles(map, m));

    std::vector<Vec3> points;
    for (const MovingBrush& brush : shape->brushes) points.insert(points.end(), brush.corners.begin(), brush.corners.end());
    for (const ModelTriangle& t : shape->triangles) points.insert(points.end(), t.begin(), t.end());
    if (!points.empty()) {
        Bounds b = point_bounds(points);
        b.mins -= Vec3(0.125f);
        b.maxs += Vec3(0.125f);
        shape->bounds = b;
    }
    return std::shared_ptr<const MovingModelShape>(std::move(shape));
}

ModelShape place_moving_model_shape(std::shared_ptr<const MovingModelShape> shape, Vec3 translation,
                                    const Quat& rotation) {
    ModelShape out;
    out.pieces = std::make_shared<const std::vector<CollisionPiece>>();
    if (shape->bounds) {
        const Bounds& b = *shape->bounds;
        Bounds placed{Vec3(std::numeric_limits<float>::infinity()), Vec3(-std::numeric_limits<float>::infinity())};
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner((i & 1) ? b.maxs.x : b.mins.x, (i & 2) ? b.maxs.y : b.mins.y,
                              (i & 4) ? b.maxs.z : b.mins.z);
            const Vec3 p = rotate_vector(rotation, corner) + translation;
            placed = bounds_union(placed, Bounds{p, p});
        }
        out.bounds = placed;
    }
    out.posed = std::make_shared<const PosedModel>(std::move(shape), rotation, translation);
    return out;
}

CollisionPiece pose_moving_brush(const MovingBrush& brush, Vec3 translation, const Quat& rotation) {
    std::vector<Vec3> edges;
    edges.reserve(brush.edges.size());
    for (Vec3 e : brush.edges) edges.push_back(rotate_vector(rotation, e));
    return bevelled_piece(transform_points(brush.corners, translation, rotation),
                          transform_planes(brush.planes, translation, rotation), edges);
}

std::optional<CollisionPiece> pose_model_triangle(const ModelTriangle& t, Vec3 translation, const Quat& rotation) {
    return build_triangle_piece(rotate_vector(rotation, t[0]) + translation,
                                rotate_vector(rotation, t[1]) + translation,
                                rotate_vector(rotation, t[2]) + translation);
}

std::vector<CollisionPiece> pose_moving_model_pieces(const MovingModelShape& shape, Vec3 translation,
                                                     const Quat& rotation) {
    std::vector<CollisionPiece> out;
    for (const MovingBrush& b : shape.brushes) out.push_back(pose_moving_brush(b, translation, rotation));
    for (const ModelTriangle& t : shape.triangles)
        if (auto piece = pose_model_triangle(t, translation, rotation)) out.push_back(std::move(*piece));
    return out;
}

bool is_brush_model_entity(const MapEntity& entity) {
    const auto model = entity.find("model");
    const auto classname = entity.find("classname");
    if (model == entity.end() || classname == entity.end()) return false;
    if (model->second.empty() || model->second.front() != '*') return false;
    const std::string& c = classname->second;
    return c == "func_door" || c == "script_object" || c == "func_sinkobject" || c == "func_smashablewall";
}

Trace trace_box_vs_model(const ModelShape& shape, Vec3 start, Vec3 end, Vec3 half_extents) {
    Trace trace;
    if (!shape.bounds) return trace;
    const Sweep sweep = make_sweep(start, end, half_extents);
    if (!sweep_touches_box(sweep, *shape.bounds)) return trace;
    for (const CollisionPiece& piece : shape.active_pieces())
        if (sweep_touches_box(sweep, piece.bounds)) trace_brush_planes(piece.planes, start, end, half_extents, trace);
    return trace;
}

std::optional<FloorHit> find_floor_on_model(const ModelShape& shape, Vec3 feet) {
    const Trace t = trace_box_vs_model(shape, feet + Vec3(0.0f, 0.0f, 2.0f + ACTOR_CENTRE_HEIGHT),
                                       feet + Vec3(0.0f, 0.0f, -2.0f + ACTOR_CENTRE_HEIGHT), ACTOR_HALF_EXTENTS);
    if (!(t.fraction < 1.0f) || t.start_solid || !(t.normal.z >= 0.65f)) return std::nullopt;
    const Vec3 landing(feet.x, feet.y, (feet.z + 2.0f) + t.fraction * -4.0f);
    const Vec3 centre = landing + Vec3(0.0f, 0.0f, ACTOR_CENTRE_HEIGHT);
    const Trace check = trace_box_vs_model(shape, centre, centre, ACTOR_HALF_EXTENTS);
    if (check.start_solid || check.fraction < 1.0f) return std::nullopt;
    return FloorHit{landing, t.normal};
}

std::optional<Vec3> settle_on_model(const ModelShape& shape, Vec3 feet, float max_distance) {
    const Vec3 start = feet + Vec3(0.0f, 0.0f, ACTOR_CENTRE_HEIGHT);
    Vec3 centre = start;
    const std::span<const CollisionPiece> pieces = shape.active_pieces();
    constexpr int MAX_SCANS = 32;
    constexpr Vec3 E = ACTOR_HALF_EXTENTS;
    for (int scan = 0; scan < MAX_SCANS; ++scan) {
        const Plane* push = nullptr;
        float push_depth = 0.0f;
        for (const CollisionPiece& piece : pieces) {
            const Bounds& b = piece.bounds;
            if (!(centre.x >= b.mins.x - E.x && centre.x <= b.maxs.x + E.x && centre.y >= b.mins.y - E.y &&
                  centre.y <= b.maxs.y + E.y && centre.z >= b.mins.z - E.z && centre.z <= b.maxs.z + E.z))
                continue;
            if (piece.planes.empty()) continue;
            const Plane* smallest = nullptr;
            float smallest_depth = 0.0f;
            bool outside = false;
            for (const Plane& p : piece.planes) {
                const Vec3 n = p.normal;
                const float depth = p.distance + E.x * std::fabs(n.x) + E.y * std::fabs(n.y) +
                                    E.z * std::fabs(n.z) - dot3(n, centre);
                if (depth < 0.0f) {
                    outside = true;
                    break;
                }
                if (!smallest || depth < smallest_depth) {
                    smallest = &p;
                    smallest_depth = depth;
                }
            }
            if (outside) continue;
            push = smallest;
            push_depth = smallest_depth;
            break;
        }
        if (!push) {
            const Trace check = trace_box_vs_model(shape, centre, centre, ACTOR_HALF_EXTENTS);
            if (check.start_solid || check.fraction < 1.0f) return std::nullopt;
            return centre - Vec3(0.0f, 0.0f, ACTOR_CENTRE_HEIGHT);
        }
        centre += push->normal * (push_depth + TRACE_EPSILON);
        if (length3(centre - start) > max_distance) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Vec3> brush_centroid(const ModelShape& shape) {
    for (const CollisionPiece& piece : shape.active_pieces()) {
        const Vec3 c = (piece.bounds.mins + piece.bounds.maxs) * 0.5f;
        if (within(piece.bounds, c) && inside_all(piece.planes, c, 0.0f)) return c;
        Vec3 sum(0.0f);
        std::size_t count = 0;
        for_each_plane_point(piece.planes, [&](Vec3 p) {
            if (!inside_all(piece.planes, p, 0.01f)) return;
            sum += p;
            ++count;
        });
        if (count == 0) continue;
        const Vec3 mean = sum / static_cast<float>(count);
        if (within(piece.bounds, mean) && inside_all(piece.planes, mean, 0.0f)) return mean;
    }
    return std::nullopt;
}

}  // namespace orr
