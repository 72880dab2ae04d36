#include "collision/box_trace.hpp"

#include <cmath>

#include "core/float.hpp"

namespace orr {
namespace {

bool finite3(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 raised(Vec3 feet) { return feet + Vec3(0.0f, 0.0f, ACTOR_CENTRE_HEIGHT); }

void walk_piece_tree(const CollisionWorld& world, const PieceNode& node, const Sweep& sweep, Trace& trace) {
    if (!sweep_touches_box(sweep, node.bounds)) return;
    if (!node.is_leaf()) {
        walk_piece_tree(world, *node.first, sweep, trace);
        walk_piece_tree(world, *node.second, sweep, trace);
        return;
    }
    for (std::uint32_t i : node.leaf) {
        const CollisionPiece& piece = world.pieces[i];
        if (sweep_touches_box(sweep, piece.bounds))
            trace_brush_planes(piece.planes, sweep.start, sweep.end, sweep.half, trace);
    }
}

void clip_all_pieces(const ModelShape& shape, Vec3 start, Vec3 end, Vec3 half, Trace& trace) {
    for (const CollisionPiece& piece : shape.active_pieces()) trace_brush_planes(piece.planes, start, end, half, trace);
}

bool inside_liquid_brush(const LiquidBrush& brush, Vec3 p) {
    for (int k = 0; k < 3; ++k)
        if (!(p[k] >= brush.bounds.mins[k] && p[k] <= brush.bounds.maxs[k])) return false;
    for (const Plane& plane : brush.planes)
        if (!(dot3(plane.normal, p) <= plane.distance)) return false;
    return true;
}

bool inside_piece(const CollisionPiece& piece, Vec3 p) {
    for (int k = 0; k < 3; ++k)
        if (!(p[k] >= piece.bounds.mins[k] && p[k] <= piece.bounds.maxs[k])) return false;
    for (const Plane& plane : piece.planes)
        if (!(dot3(plane.normal, p) <= plane.distance)) return false;
    return true;
}

void model_stage(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 half, Trace& trace) {
    for (const ModelShape& shape : world.model_shapes) {
        const Trace t = trace_box_vs_model(shape, start, end, half);
        if (t.fraction < trace.fraction) {
            trace.fraction = t.fraction;
            trace.normal = t.normal;
        }
        trace.start_solid = trace.start_solid || t.start_solid;
        trace.all_solid = trace.all_solid || t.all_solid;
    }
}

}  // namespace

LiquidKind liquid_kind_of(std::uint32_t contents) {
    if (contents & CONTENTS_LAVA) return LiquidKind::Lava;
    if (contents & CONTENTS_SLIME) return LiquidKind::Slime;
    if (contents & CONTENTS_WATER) return LiquidKind::Water;
    return LiquidKind::Dry;
}

Trace trace_world_brushes(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 half_extents) {
    Trace trace;
    const Sweep sweep = make_sweep(start, end, half_extents);
    if (world.tree) walk_piece_tree(world, *world.tree, sweep, trace);
    for (const ModelShape& shape : world.extra_shapes) clip_all_pieces(shape, start, end, half_extents, trace);
    return trace;
}

Trace trace_box_without_entities(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 half_extents) {
    Trace trace = trace_world_brushes(world, start, end, half_extents);
    model_stage(world, start, end, half_extents, trace);
    return trace;
}

Trace trace_box(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 half_extents,
                std::optional<std::uint64_t> ignored_entity) {
    Trace trace = trace_box_without_entities(world, start, end, half_extents);
    for (const MovingEntity& entity : world.moving_entities) {
        if (ignored_entity && entity.id == *ignored_entity) continue;
        clip_all_pieces(entity.shape, start, end, half_extents, trace);
    }
    return trace;
}

Trace trace_actor_box(const CollisionWorld& world, Vec3 from_feet, Vec3 to_feet) {
    return trace_box(world, raised(from_feet), raised(to_feet), ACTOR_HALF_EXTENTS);
}

bool is_actor_box_clear(const CollisionWorld& world, Vec3 feet) {
    const Vec3 c = raised(feet);
    return !trace_box(world, c, c, ACTOR_HALF_EXTENTS).start_solid;
}

std::optional<Vec3> find_floor_below(const CollisionWorld& world, Vec3 p, Vec3 offset, Vec3 h, float distance) {
    if (!finite3(p) || !finite3(offset) || !finite3(h) || !std::isfinite(distance)) return std::nullopt;
    if (!(std::min(h.x, std::min(h.y, h.z)) > 0.0f) || !(distance >= 0.0f)) return std::nullopt;
    std::optional<Vec3> start;
    float lift = 0.0f;
    for (float k : {0.0f, 1.0f, 2.0f, 4.0f, 8.0f}) {
        const Vec3 at = p + offset + Vec3(0.0f, 0.0f, k);
        if (!trace_box(world, at, at, h).start_solid) {
            start = at;
            lift = k;
            break;
        }
    }
    if (!start) return std::nullopt;
    const Vec3 end = p - Vec3(0.0f, 0.0f, distance) + offset;
    const Trace t = trace_box(world, *start, end, h);
    if (t.start_solid || !(t.fraction < 1.0f) || !(t.normal.z >= 0.65f)) return std::nullopt;
    const float top = p.z + lift;
    const Vec3 landing(p.x, p.y, top + t.fraction * ((p.z - distance) - top));
    const Vec3 centre = landing + offset;
    if (trace_box(world, centre, centre, h).start_solid) return std::nullopt;
    return landing;
}

std::optional<Vec3> free_stuck_actor_box(const CollisionWorld& world, Vec3 feet) {
    if (is_actor_box_clear(world, feet)) return std::nullopt;
    for (float scale : {0.125f, 0.25f, 0.5f, 1.0f})
        for (float z : {1.0f, 0.0f, -1.0f})
            for (float x : {0.0f, -1.0f, 1.0f})
                for (float y : {0.0f, -1.0f, 1.0f}) {
                    if (x == 0.0f && y == 0.0f && z == 0.0f) continue;
                    const Vec3 d(x, y, z);
                    const Vec3 candidate = feet + d / length3(d) * scale;
                    const Trace t = trace_actor_box(world, feet, candidate);
                    if (t.all_solid || !(t.fraction >= 1.0f)) continue;
                    if (!is_actor_box_clear(world, candidate)) continue;
                    return candidate;
                }
    return std::nullopt;
}

std::uint32_t point_contents(const CollisionWorld& world, Vec3 p) {
    std::uint32_t contents = 0;
    for (const LiquidBrush& brush : world.liquid_brushes)
        if (inside_liquid_brush(brush, p)) contents |= brush.contents;
    for (const LiquidVolume& volume : world.liquid_volumes)
        for (const CollisionPiece& piece : volume.shape.active_pieces())
            if (inside_piece(piece, p)) {
                contents |= volume.contents & LIQUID_CONTENTS;
                break;
            }
    return contents;
}

Immersion liquid_level_at(const CollisionWorld& world, Vec3 feet) {
    const std::uint32_t c1 = point_contents(world, feet + Vec3(0.0f, 0.0f, 1.0f));
    if (c1 == 0) return {0, LiquidKind::Dry};
    const std::uint32_t c2 = point_contents(world, feet + Vec3(0.0f, 0.0f, 28.0f));
    if (c2 == 0) return {1, liquid_kind_of(c1)};
    const std::uint32_t c3 = point_contents(world, feet + Vec3(0.0f, 0.0f, 48.0f));
    return {static_cast<std::uint8_t>(c3 != 0 ? 3 : 2), liquid_kind_of(c1 | c2 | c3)};
}

std::optional<float> intersect_segment_box(Vec3 s, Vec3 e, Vec3 c, Vec3 h) {
    float tmin = 0.0f, tmax = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float delta = e[k] - s[k];
        if (std::fabs(delta) < 1e-5f) {
            if (!(c[k] - h[k] <= s[k] && s[k] <= c[k] + h[k])) return std::nullopt;
            continue;
        }
        const float t0 = (c[k] - h[k] - s[k]) / delta;
        const float t1 = (c[k] + h[k] - s[k]) / delta;
        tmin = std::max(tmin, std::min(t0, t1));
        tmax = std::min(tmax, std::max(t0, t1));
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

std::optional<BoxHit> find_nearest_box_hit(const BoxTargets& targets, Vec3 s, Vec3 e, Vec3 h) {
    std::optional<BoxHit> best;
    for (const EntityBox& target : targets.targets) {
        auto f = intersect_segment_box(s, e, target.centre, target.half_extents + h);
        if (!f) continue;
        if (!best || total_order_compare(*f, best->fraction) < 0) best = BoxHit{target.id, *f};
    }
    if (!best) return std::nullopt;
    const Trace t = trace_box(targets.world, s, e, h, best->id);
    if (t.start_solid || !(t.fraction > best->fraction)) return std::nullopt;
    return best;
}

}  // namespace orr
