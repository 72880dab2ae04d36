#include "collision/collision_world.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

#include "bsp/tessellation.hpp"
#include "core/float.hpp"

namespace orr {
namespace {


// Each axial plane closes one side; a side left open stays infinite, so a
// brush without all six axial planes has no valid bounds.
Bounds axial_bounds(std::span<const Plane> planes) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    Bounds b{Vec3(-inf), Vec3(inf)};
    for (const Plane& p : planes)
        for (int a = 0; a < 3; ++a) {
            const float o1 = p.normal[(a + 1) % 3], o2 = p.normal[(a + 2) % 3];
            if (!(std::fabs(o1) < 1e-6f && std::fabs(o2) < 1e-6f)) continue;
            const float n = p.normal[a];
            if (n > 0.99999f)
                b.maxs[a] = std::min(b.maxs[a], p.distance / n);
            else if (n < -0.99999f)
                b.mins[a] = std::max(b.mins[a], p.distance / n);
        }
    return b;
}

bool valid_axial_bounds(const Bounds& b) {
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(b.mins[a]) || !std::isfinite(b.maxs[a])) return false;
        if (b.maxs[a] + 0.01f < b.mins[a]) return false;
    }
    return true;
}

// How far the planes of a piece, each moved out by a box, can reach past the
// piece's bounds grown by that box, leaving aside a part below 0.01 of the
// box's summed half extents. Each side of each axis is bounded through one
// plane closing it (its axis component above 0.99999, as for brush bounds,
// the other two below 0.0045, as a unit normal that close has): with the box's
// centre within the bounds on the other two axes, that plane holds it within
// this much of the side, plus under 0.009 of the box's other half extents.
// The leftover lean of the other axes' own closing planes adds under 1 %.
double piece_reach_past_bounds(const CollisionPiece& piece) {
    const Bounds& b = piece.bounds;
    double reach = 0.0;
    for (int a = 0; a < 3; ++a)
        for (const double side : {1.0, -1.0}) {
            double best = std::numeric_limits<double>::infinity();
            for (const Plane& p : piece.planes) {
                const double along = side * static_cast<double>(p.normal[a]);
                if (!(along > 0.99999)) continue;
                bool closes = true;
                double past = static_cast<double>(p.distance);
                for (int o = 0; o < 3; ++o) {
                    if (o == a) continue;
                    const double n = p.normal[o];
                    closes = closes && std::fabs(n) < 0.0045;
                    past += std::max(-n * b.mins[o], -n * b.maxs[o]);
                }
                if (!closes) continue;
                past = past / along - side * static_cast<double>(side > 0 ? b.maxs[a] : b.mins[a]);
                if (past < best) best = past;
            }
            if (!(best <= std::numeric_limits<double>::max())) return std::numeric_limits<double>::infinity();
            reach = std::max(reach, best);
        }
    return reach * 1.02;
}

int longest_axis(const Bounds& b) {
    const Vec3 extent = b.maxs - b.mins;
    return (extent.x >= extent.y && extent.x >= extent.z) ? 0 : (extent.y >= extent.z ? 1 : 2);
}

// The partition: halves by the centres along the longest axis. Only the
// order it leaves matters to the walks.
void build_partition(std::span<const CollisionPiece> pieces, std::span<std::uint32_t> indices, PieceTree& tree,
                     std::uint32_t at) {
    Bounds bounds = pieces[indices.front()].bounds;
    for (std::uint32_t i : indices) bounds = bounds_union(bounds, pieces[i].bounds);
    tree.nodes[at].bounds = bounds;
    if (indices.size() <= PIECE_LEAF_SIZE) {
        tree.nodes[at].first = static_cast<std::uint32_t>(tree.order_pieces.size());
        tree.nodes[at].count = static_cast<std::uint16_t>(indices.size());
        tree.order_pieces.insert(tree.order_pieces.end(), indices.begin(), indices.end());
        return;
    }
    const int axis = longest_axis(bounds);
    std::sort(indices.begin(), indices.end(), [&](std::uint32_t a, std::uint32_t b) {
        const float ka = pieces[a].bounds.mins[axis] + pieces[a].bounds.maxs[axis];
        const float kb = pieces[b].bounds.mins[axis] + pieces[b].bounds.maxs[axis];
        return total_order_compare(ka, kb) < 0;
    });
    const auto child = static_cast<std::uint32_t>(tree.nodes.size());
    tree.nodes[at].first = child;
    tree.nodes.resize(tree.nodes.size() + 2);
    const std::size_t half = indices.size() / 2;
    build_partition(pieces, indices.first(half), tree, child);
    build_partition(pieces, indices.subspan(half), tree, child + 1);
}

constexpr int SEARCH_BINS = 16;
// Past this depth splits halve, so no path is longer than 64.
constexpr int SEARCH_AREA_DEPTH = 32;

double half_area(const Bounds& b) {
    const double x = std::max(0.0f, b.maxs.x - b.mins.x);
    const double y = std::max(0.0f, b.maxs.y - b.mins.y);
    const double z = std::max(0.0f, b.maxs.z - b.mins.z);
    return x * y + y * z + z * x;
}

Vec3 centre_of(const Bounds& b) { return (b.mins + b.maxs) * 0.5f; }

struct SearchBuild {
    std::span<const CollisionPiece> pieces;
    std::span<const std::uint32_t> piece_orders;
    PieceTree& tree;
};

// Partitions the indices at the cheapest of the binned splits on any axis and
// gives the size of the first part; 0 when the centres do not spread.
std::size_t split_by_area(const SearchBuild& build, std::span<std::uint32_t> indices) {
    Bounds centres{centre_of(build.pieces[indices.front()].bounds), centre_of(build.pieces[indices.front()].bounds)};
    for (std::uint32_t i : indices) {
        const Vec3 c = centre_of(build.pieces[i].bounds);
        centres.mins = glm::min(centres.mins, c);
        centres.maxs = glm::max(centres.maxs, c);
    }
    double best_cost = std::numeric_limits<double>::infinity();
    int best_axis = -1, best_bin = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = centres.mins[axis], span = centres.maxs[axis] - low;
        if (!(span > 0.0f) || !std::isfinite(span)) continue;
        struct Bin {
            std::optional<Bounds> bounds;
            std::size_t count = 0;
        };
        std::array<Bin, SEARCH_BINS> bins{};
        for (std::uint32_t i : indices) {
            const Bounds& b = build.pieces[i].bounds;
            const int k = std::min(SEARCH_BINS - 1,
                                   saturating_cast<int>((centre_of(b)[axis] - low) / span * SEARCH_BINS));
            bins[k].bounds = bins[k].bounds ? bounds_union(*bins[k].bounds, b) : b;
            ++bins[k].count;
        }
        // The cost of the first k bins against the rest, from both ends.
        std::array<double, SEARCH_BINS> first_cost{};
        std::optional<Bounds> grown;
        std::size_t count = 0;
        for (int k = 0; k < SEARCH_BINS - 1; ++k) {
            if (bins[k].bounds) grown = grown ? bounds_union(*grown, *bins[k].bounds) : *bins[k].bounds;
            count += bins[k].count;
            first_cost[k + 1] = grown ? half_area(*grown) * static_cast<double>(count) : 0.0;
        }
        grown.reset();
        count = 0;
        for (int k = SEARCH_BINS - 1; k > 0; --k) {
            if (bins[k].bounds) grown = grown ? bounds_union(*grown, *bins[k].bounds) : *bins[k].bounds;
            count += bins[k].count;
            if (count == 0 || count == indices.size()) continue;
            const double cost = first_cost[k] + half_area(*grown) * static_cast<double>(count);
            if (cost < best_cost) {
                best_cost = cost;
                best_axis = axis;
                best_bin = k;
            }
        }
    }
    if (best_axis < 0) return 0;
    const float low = centres.mins[best_axis], span = centres.maxs[best_axis] - low;
    const auto middle = std::partition(indices.begin(), indices.end(), [&](std::uint32_t i) {
        const float c = centre_of(build.pieces[i].bounds)[best_axis];
        return std::min(SEARCH_BINS - 1, saturating_cast<int>((c - low) / span * SEARCH_BINS)) < best_bin;
    });
    return static_cast<std::size_t>(middle - indices.begin());
}

// The binary search tree before its levels are joined.
struct BinaryNode {
    Bounds bounds;
    std::uint32_t first = 0;  // a split's first child (the second follows it), or a piece's slot
    bool piece = false;
};

void build_binary_node(SearchBuild& build, std::vector<BinaryNode>& nodes, std::span<std::uint32_t> indices,
                       std::uint32_t at, int depth) {
    PieceTree& tree = build.tree;
    if (indices.size() == 1) {
        const CollisionPiece& piece = build.pieces[indices.front()];
        const auto first_plane = static_cast<std::uint32_t>(tree.planes.size());
        tree.planes.insert(tree.planes.end(), piece.planes.begin(), piece.planes.end());
        nodes[at] = {piece.bounds, static_cast<std::uint32_t>(tree.slots.size()), true};
        tree.slots.push_back({piece.bounds, first_plane, static_cast<std::uint32_t>(tree.planes.size()),
                              build.piece_orders[indices.front()]});
        return;
    }
    Bounds bounds = build.pieces[indices.front()].bounds;
    for (std::uint32_t i : indices) bounds = bounds_union(bounds, build.pieces[i].bounds);
    std::size_t first = depth < SEARCH_AREA_DEPTH ? split_by_area(build, indices) : 0;
    if (first == 0) {
        first = indices.size() / 2;
        const int axis = longest_axis(bounds);
        std::nth_element(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(first), indices.end(),
                         [&](std::uint32_t a, std::uint32_t b) {
                             return total_order_compare(centre_of(build.pieces[a].bounds)[axis],
                                                        centre_of(build.pieces[b].bounds)[axis]) < 0;
                         });
    }
    const auto child = static_cast<std::uint32_t>(nodes.size());
    nodes[at] = {bounds, child, false};
    nodes.resize(nodes.size() + 2);
    build_binary_node(build, nodes, indices.first(first), child, depth + 1);
    build_binary_node(build, nodes, indices.subspan(first), child + 1, depth + 1);
}

// Makes a node of four (fewer where pieces run out) from a binary split by
// opening its widest splits, and gives its index.
std::uint32_t join_levels(std::span<const BinaryNode> binary, std::uint32_t split, std::vector<SearchNode>& out) {
    std::vector<std::uint32_t> children;
    if (binary[split].piece)
        children = {split};
    else
        children = {binary[split].first, binary[split].first + 1};
    while (children.size() < 4) {
        std::size_t widest = children.size();
        for (std::size_t c = 0; c < children.size(); ++c)
            if (!binary[children[c]].piece &&
                (widest == children.size() ||
                 half_area(binary[children[c]].bounds) > half_area(binary[children[widest]].bounds)))
                widest = c;
        if (widest == children.size()) break;
        const std::uint32_t opened = children[widest];
        children[widest] = binary[opened].first;
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(widest) + 1, binary[opened].first + 1);
    }
    const auto at = static_cast<std::uint32_t>(out.size());
    out.emplace_back();
    for (std::size_t c = 0; c < children.size(); ++c) {
        const BinaryNode& child = binary[children[c]];
        const std::uint32_t index = child.piece ? child.first : join_levels(binary, children[c], out);
        SearchNode& node = out[at];
        for (int k = 0; k < 3; ++k) {
            node.mins[k][c] = child.bounds.mins[k];
            node.maxs[k][c] = child.bounds.maxs[k];
        }
        node.child[c] = index;
        if (child.piece) node.piece_bits = static_cast<std::uint8_t>(node.piece_bits | (1u << c));
        node.children = static_cast<std::uint8_t>(c + 1);
    }
    return at;
}

}  // namespace

PieceTree build_piece_tree(std::span<const CollisionPiece> pieces) {
    PieceTree tree;
    if (pieces.empty()) return tree;
    std::vector<std::uint32_t> indices(pieces.size());
    std::iota(indices.begin(), indices.end(), 0u);
    tree.nodes.resize(1);
    tree.order_pieces.reserve(pieces.size());
    build_partition(pieces, indices, tree, 0);

    std::vector<std::uint32_t> piece_orders(pieces.size());
    for (std::uint32_t order = 0; order < tree.order_pieces.size(); ++order)
        piece_orders[tree.order_pieces[order]] = order;
    std::size_t plane_count = 0;
    for (const CollisionPiece& piece : pieces) plane_count += piece.planes.size();
    tree.planes.reserve(plane_count);
    tree.slots.reserve(pieces.size());
    std::vector<BinaryNode> binary(1);
    std::iota(indices.begin(), indices.end(), 0u);
    SearchBuild build{pieces, piece_orders, tree};
    build_binary_node(build, binary, indices, 0, 0);
    join_levels(binary, 0, tree.search_nodes);
    tree.order_slots.resize(pieces.size());
    for (std::uint32_t slot = 0; slot < tree.slots.size(); ++slot) tree.order_slots[tree.slots[slot].order] = slot;

    double reach = 0.0;
    for (const CollisionPiece& piece : pieces) reach = std::max(reach, piece_reach_past_bounds(piece));
    // Rounded up into float, so that the walk's margin is never below it.
    tree.reach_past_bounds = std::nextafter(static_cast<float>(reach), std::numeric_limits<float>::infinity());
    return tree;
}

PieceNodeView PieceNodeRef::operator*() const {
    const PieceTreeNode& node = tree_->nodes[node_];
    PieceNodeView view;
    view.bounds = node.bounds;
    if (node.count == 0) {
        view.first = PieceNodeRef(*tree_, node.first);
        view.second = PieceNodeRef(*tree_, node.first + 1);
    } else {
        const auto begin = tree_->order_pieces.begin() + node.first;
        view.leaf.assign(begin, begin + node.count);
    }
    return view;
}

PieceNodeArrow PieceNodeRef::operator->() const { return {**this}; }

PieceNodeArrow PieceTree::operator->() const { return root().operator->(); }

Result<CollisionWorld> build_collision_world(const BspMap& map, std::uint32_t solid_mask) {
    CollisionWorld world;
    const std::uint32_t brush_mask = solid_mask | LIQUID_CONTENTS;
    const BspModel& model = map.world_model;
    if (model.first_brush > model.brush_end || model.brush_end > map.brushes.size())
        return Error(COLLISION_DATA_OUT_OF_RANGE);
    for (std::uint32_t b = model.first_brush; b < model.brush_end; ++b) {
        const std::uint32_t shader = map.brushes[b].shader;
        if (shader >= map.shaders.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
        const std::uint32_t contents = map.shaders[shader].content_flags;
        if ((contents & brush_mask) == 0) continue;
        std::vector<Plane> planes = TRY(collect_brush_planes(map, b));
        const Bounds bounds = axial_bounds(planes);
        if (!valid_axial_bounds(bounds)) return Error(fmt::format("Brush {} lacks valid axial bounds", b));
        if (contents & LIQUID_CONTENTS) world.liquid_brushes.push_back({contents & LIQUID_CONTENTS, planes, bounds});
        if (contents & solid_mask) world.pieces.push_back({std::move(planes), bounds});
    }
    world.brush_piece_count = static_cast<std::uint32_t>(world.pieces.size());

    if (model.first_surface > model.surface_end || model.surface_end > map.surfaces.size())
        return Error(COLLISION_DATA_OUT_OF_RANGE);
    for (std::uint32_t s = model.first_surface; s < model.surface_end; ++s) {
        const BspSurface& surface = map.surfaces[s];
        if (surface.surface_type != SURFACE_PATCH) continue;
        if (surface.shader >= map.shaders.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
        const BspShader& shader = map.shaders[surface.shader];
        if ((shader.content_flags & solid_mask) == 0 || (shader.surface_flags & NONCOLLIDING_PATCH_FLAG)) continue;
        for (const ModelTriangle& t : collect_patch_triangles(tessellate_bsp_surface(map, surface)))
            if (auto piece = build_triangle_piece(t[0], t[1], t[2])) world.pieces.push_back(std::move(*piece));
    }
    world.patch_piece_count = static_cast<std::uint32_t>(world.pieces.size()) - world.brush_piece_count;
    world.tree = build_piece_tree(world.pieces);
    world.movement = TRY(read_movement_entities(map));
    world.bounds = {model.mins, model.maxs};
    return world;
}

CollisionWorld build_box_world(std::span<const BoxCorners> boxes) {
    CollisionWorld world;
    for (const BoxCorners& box : boxes) world.pieces.push_back(box_piece(box.minimum, box.maximum));
    world.brush_piece_count = static_cast<std::uint32_t>(boxes.size());
    world.tree = build_piece_tree(world.pieces);
    world.bounds = {Vec3(-10000.0f), Vec3(10000.0f)};
    return world;
}

void replace_model_shapes(CollisionWorld& world, std::vector<ModelShape> shapes) { world.model_shapes = std::move(shapes); }
void replace_extra_shapes(CollisionWorld& world, std::vector<ModelShape> shapes) { world.extra_shapes = std::move(shapes); }
void replace_camera_shapes(CollisionWorld& world, std::vector<ModelShape> shapes) {
    world.camera_shapes = std::move(shapes);
}
void replace_liquid_volumes(CollisionWorld& world, std::vector<LiquidVolume> volumes) {
    world.liquid_volumes = std::move(volumes);
}

void set_moving_entities(CollisionWorld& world, std::span<const EntityBox> boxes) {
    std::vector<MovingEntity> entities;
    entities.reserve(boxes.size());
    for (const EntityBox& box : boxes)
        entities.push_back({box.id, box_model_shape(box.centre - box.half_extents, box.centre + box.half_extents)});
    world.moving_entities = std::move(entities);
}

void refresh_collision_world(CollisionWorld& world, const CollisionWorld& from) {
    world.model_shapes = from.model_shapes;
    world.extra_shapes = from.extra_shapes;
    world.moving_entities = from.moving_entities;
    world.liquid_volumes = from.liquid_volumes;
    // The rope records are the movement data that changes while the map runs.
    world.movement.ropes = from.movement.ropes;
    world.movement.flag = from.movement.flag;
}

}  // namespace orr
