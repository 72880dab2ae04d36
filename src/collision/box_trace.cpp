#include "collision/box_trace.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/float.hpp"

namespace orr {
namespace {

bool finite3(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 raised(Vec3 feet) { return feet + Vec3(0.0f, 0.0f, ACTOR_CENTRE_HEIGHT); }

// What the world's pieces do to a sweep is, by definition, what meeting them
// in the partition's order gives, each merged into the running trace with
// merge_contact, leaving out the pieces whose bounds the sweep does not touch
// and those under a partition node it does not touch. The ordered walk does
// just that; it serves the sweeps the search cannot take (values that are not
// finite, or a piece whose planes may reach anywhere past its bounds).
Trace walk_in_order(const PieceTree& tree, const Sweep& sweep) {
    Trace trace;
    // The partition halves, so no path is deeper than 32, and the stack holds
    // at most one waiting sibling per level.
    std::array<std::uint32_t, 64> stack;
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const PieceTreeNode& node = tree.nodes[stack[--top]];
        if (!sweep_touches_box(sweep, node.bounds)) continue;
        if (node.count == 0) {
            stack[top++] = node.first + 1;
            stack[top++] = node.first;
            continue;
        }
        for (std::uint32_t order = node.first; order < node.first + node.count; ++order) {
            const PieceSlot& piece = tree.slots[tree.order_slots[order]];
            if (sweep_touches_box(sweep, piece.bounds))
                trace_brush_planes(tree.planes_of(piece), sweep.start, sweep.end, sweep.half, trace);
        }
    }
    return trace;
}

// The search meets the pieces nearest first and skips those beyond the best
// entry so far, so it keeps what the partition's order would have kept for
// each way a piece can set the result:
//   - entered behind the start (below 0): the trace stops at 0 with the normal
//     of the last such piece, as each of them lowers a stopped trace again;
//   - otherwise entered exactly at the start: 0, with the first such piece's normal;
//   - otherwise the earliest entry, and of equal ones the first piece's.
// A start inside that never gets out stops the trace at 0 but keeps the
// normal the pieces before it left; see trace_piece_tree.
constexpr std::uint32_t NO_ORDER = std::numeric_limits<std::uint32_t>::max();

struct TreeHits {
    bool start_solid = false;
    std::uint32_t all_solid_order = NO_ORDER;  // the first piece that holds the sweep all along
    bool entered_behind = false;
    std::uint32_t behind_order = 0;
    PieceContact behind;
    std::uint32_t at_start_order = NO_ORDER;
    PieceContact at_start;
    std::uint32_t ahead_order = NO_ORDER;
    PieceContact ahead{PieceContact::Kind::Misses, false, 1.0f, Vec3(0.0f)};

    // Entries after this fraction cannot change the result.
    float limit() const { return entered_behind || at_start_order != NO_ORDER ? 0.0f : ahead.enter; }

    void add(const PieceContact& contact, std::uint32_t order) {
        if (contact.kind == PieceContact::Kind::StartsInside) {
            start_solid = true;
            if (contact.all_solid) all_solid_order = std::min(all_solid_order, order);
        } else if (contact.kind == PieceContact::Kind::Enters) {
            if (contact.enter < 0.0f) {
                if (!entered_behind || order > behind_order) {
                    entered_behind = true;
                    behind_order = order;
                    behind = contact;
                }
            } else if (contact.enter == 0.0f) {
                if (order < at_start_order) {
                    at_start_order = order;
                    at_start = contact;
                }
            } else if (contact.enter < ahead.enter || (contact.enter == ahead.enter && order < ahead_order)) {
                ahead_order = order;
                ahead = contact;
            }
        }
    }

    // The result when no piece holds the sweep all along.
    Trace trace() const {
        Trace trace;
        trace.start_solid = start_solid;
        if (entered_behind)
            merge_contact(behind, trace);
        else if (at_start_order != NO_ORDER)
            merge_contact(at_start, trace);
        else if (ahead_order != NO_ORDER)
            merge_contact(ahead, trace);
        return trace;
    }
};

// Skipping by the best entry so far needs room to spare: boxes are tested on
// bounds and entries found on planes, in other roundings, and planes moved out
// by the swept box reach a little past the bounds (see
// PieceTree::reach_past_bounds). Without finite values there is no skipping.
std::optional<float> skip_margin(const PieceTree& tree, const Sweep& sweep) {
    if (!finite3(sweep.start) || !finite3(sweep.end) || !finite3(sweep.half)) return std::nullopt;
    float coordinates = 0.0f;
    for (int k = 0; k < 3; ++k)
        coordinates = std::max({coordinates, std::fabs(sweep.start[k]), std::fabs(sweep.end[k])});
    const Vec3 h = sweep.half;
    const float margin = 1.0f + 0.01f * (std::fabs(h.x) + std::fabs(h.y) + std::fabs(h.z)) + 1e-5f * coordinates +
                         tree.reach_past_bounds;
    if (!std::isfinite(margin)) return std::nullopt;
    return margin;
}

// The sweep's box grown by the margin, tested against boxes for an entry up
// to a limit. On an axis the move is too short to invert, only the swept
// range counts: the offsets there are infinite, which opens the slab.
struct SkipTest {
    Vec3 lo = Vec3(0.0f);  // the swept range, grown
    Vec3 hi = Vec3(0.0f);
    Vec3 entry_offset = Vec3(0.0f);  // start + reach
    Vec3 exit_offset = Vec3(0.0f);   // start - reach
    Vec3 inverse = Vec3(1.0f);
};

SkipTest make_skip_test(const Sweep& sweep, float margin) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    SkipTest t;
    for (int k = 0; k < 3; ++k) {
        const float reach = sweep.grown[k] + margin;
        t.lo[k] = std::min(sweep.start[k], sweep.end[k]) - reach;
        t.hi[k] = std::max(sweep.start[k], sweep.end[k]) + reach;
        const bool moves = sweep.inverse[k] != 0.0f && std::isfinite(sweep.inverse[k]);
        t.inverse[k] = moves ? sweep.inverse[k] : 1.0f;
        t.entry_offset[k] = moves ? sweep.start[k] + reach : inf;
        t.exit_offset[k] = moves ? sweep.start[k] - reach : -inf;
    }
    return t;
}

constexpr float NOT_ENTERED = std::numeric_limits<float>::infinity();

// Where the grown box enters each child of a node, NOT_ENTERED where it does
// not by the limit. Written lane by lane so that the compiler tests the four
// children at once.
inline std::array<float, 4> entries_by(const SkipTest& t, const SearchNode& node, float limit) {
    std::array<float, 4> entries;
    for (int c = 0; c < 4; ++c) {
        int overlap = 1;
        float tmin = 0.0f, tmax = limit;
        for (int k = 0; k < 3; ++k) {
            const float lo = node.mins[k][c], hi = node.maxs[k][c];
            overlap &= static_cast<int>(lo <= t.hi[k]) & static_cast<int>(hi >= t.lo[k]);
            const float t0 = (lo - t.entry_offset[k]) * t.inverse[k];
            const float t1 = (hi - t.exit_offset[k]) * t.inverse[k];
            tmin = std::max(tmin, std::min(t0, t1));
            tmax = std::min(tmax, std::max(t0, t1));
        }
        entries[c] = overlap != 0 && tmin <= tmax ? tmin : NOT_ENTERED;
    }
    return entries;
}

// Meets the pieces ordered before order_end. What waits is a node, or a
// piece's slot marked by the top bit (no world comes near 2^31 pieces), with
// its entry in a parallel array, so that every stack access has one size: a
// wide read of narrower writes just made stalls.
void search_nearest_first(const PieceTree& tree, const Sweep& sweep, const SkipTest& skip, std::uint32_t order_end,
                          TreeHits& hits) {
    constexpr std::uint32_t PIECE = 0x8000'0000u;
    // Search paths are at most 64 nodes long, and each node leaves at most
    // three children waiting.
    std::array<std::uint32_t, 200> waiting;
    std::array<float, 200> waiting_entry;
    std::size_t top = 0;
    std::uint32_t next = 0;  // the root
    float next_entry = 0.0f;
    for (;;) {
        bool descended = false;
        if (next_entry <= hits.limit()) {
            if (next & PIECE) {
                const PieceSlot& piece = tree.slots[next & ~PIECE];
                if (piece.order < order_end && sweep_touches_box(sweep, piece.bounds))
                    hits.add(sweep_piece(tree.planes_of(piece), sweep.start, sweep.end, sweep.half), piece.order);
            } else {
                const SearchNode& node = tree.search_nodes[next];
                const std::array<float, 4> entries = entries_by(skip, node, hits.limit());
                // The entered children wait farthest first; the nearest goes next.
                const std::size_t base = top;
                for (std::size_t c = 0; c < node.children; ++c) {
                    if (entries[c] == NOT_ENTERED) continue;
                    const std::uint32_t ref = node.child[c] | ((node.piece_bits >> c) & 1u ? PIECE : 0u);
                    std::size_t at = top++;
                    for (; at > base && waiting_entry[at - 1] < entries[c]; --at) {
                        waiting[at] = waiting[at - 1];
                        waiting_entry[at] = waiting_entry[at - 1];
                    }
                    waiting[at] = ref;
                    waiting_entry[at] = entries[c];
                }
                if (top > base) {
                    --top;
                    next = waiting[top];
                    next_entry = waiting_entry[top];
                    descended = true;
                }
            }
        }
        if (descended) continue;
        if (top == 0) return;
        --top;
        next = waiting[top];
        next_entry = waiting_entry[top];
    }
}

Trace trace_piece_tree(const PieceTree& tree, const Sweep& sweep) {
    const std::optional<float> margin = skip_margin(tree, sweep);
    if (!margin) return walk_in_order(tree, sweep);
    const SkipTest skip = make_skip_test(sweep, *margin);
    TreeHits hits;
    search_nearest_first(tree, sweep, skip, NO_ORDER, hits);
    Trace trace = hits.trace();
    const std::uint32_t holding = hits.all_solid_order;
    if (holding == NO_ORDER) return trace;
    // Some piece holds the sweep all along: the trace stops at 0 there, and
    // keeps the normal it had unless entries behind the start follow. Without
    // those, the normal is that of an entry exactly at the start ordered
    // before the holding piece, or else the earliest entry ordered before it,
    // which only a search of those pieces can tell when the best entry found
    // is ordered after it or an entry at the start stopped the skipping short.
    trace.start_solid = true;
    trace.all_solid = true;
    trace.fraction = 0.0f;
    if (hits.entered_behind || hits.at_start_order < holding) return trace;
    if (hits.at_start_order != NO_ORDER || (hits.ahead_order != NO_ORDER && hits.ahead_order > holding)) {
        TreeHits before;
        search_nearest_first(tree, sweep, skip, holding, before);
        trace.normal = before.ahead_order != NO_ORDER ? before.ahead.normal : Vec3(0.0f);
    }
    return trace;
}

void clip_all_pieces(const ModelShape& shape, Vec3 start, Vec3 end, Vec3 half, Trace& trace) {
    for (const CollisionPiece& piece : shape.active_pieces()) trace_brush_planes(piece.planes, start, end, half, trace);
}

bool inside_convex(const Bounds& bounds, std::span<const Plane> planes, Vec3 p) {
    for (int k = 0; k < 3; ++k)
        if (!(p[k] >= bounds.mins[k] && p[k] <= bounds.maxs[k])) return false;
    for (const Plane& plane : planes)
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
    const Sweep sweep = make_sweep(start, end, half_extents);
    Trace trace = world.tree ? trace_piece_tree(world.tree, sweep) : Trace{};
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
        if (inside_convex(brush.bounds, brush.planes, p)) contents |= brush.contents;
    for (const LiquidVolume& volume : world.liquid_volumes)
        for (const CollisionPiece& piece : volume.shape.active_pieces())
            if (inside_convex(piece.bounds, piece.planes, p)) {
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
