// The solid and liquid geometry of one loaded map (or of a world of plain
// boxes), arranged for fast box sweeps, plus the lists its owner replaces
// while the game runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "collision/movement_entities.hpp"
#include "collision/model_shape/model_shape.hpp"
#include "core/error.hpp"

namespace orr {

inline constexpr std::uint32_t CONTENTS_SOLID = 0x1;
inline constexpr std::uint32_t CONTENTS_LAVA = 0x8;
inline constexpr std::uint32_t CONTENTS_SLIME = 0x10;
inline constexpr std::uint32_t CONTENTS_WATER = 0x20;
inline constexpr std::uint32_t LIQUID_CONTENTS = 0x38;
inline constexpr std::uint32_t PLAYER_SOLID_MASK = 0x10001;
inline constexpr std::uint32_t NPC_SOLID_MASK = 0x20001;

struct LiquidBrush {
    std::uint32_t contents = 0;  // liquid bits only
    std::vector<Plane> planes;
    Bounds bounds;
};

struct LiquidVolume {
    ModelShape shape;
    std::uint32_t contents = 0;  // only its liquid bits count
};

struct MovingEntity {
    std::uint64_t id = 0;
    ModelShape shape;
};

// The box of a moving entity or combat target.
struct EntityBox {
    std::uint64_t id = 0;
    Vec3 centre = Vec3(0.0f);
    Vec3 half_extents = Vec3(0.0f);
};

inline constexpr std::size_t PIECE_LEAF_SIZE = 8;

// One node of the partition: the root first, a split's two children side by side.
struct PieceTreeNode {
    Bounds bounds;
    std::uint32_t first = 0;  // a split's first child (the second follows it); a leaf's first order
    std::uint16_t count = 0;  // a leaf's pieces; 0 for a split
};

// A piece as the walks read it: its bounds, its run of the tree's planes, and
// its place in the partition's order.
struct PieceSlot {
    Bounds bounds;
    std::uint32_t first_plane = 0;
    std::uint32_t plane_end = 0;
    std::uint32_t order = 0;
};

// A node of the search tree: up to four children side by side, each a node or
// one piece, their bounds laid out axis by axis so that one pass tests all four.
struct alignas(64) SearchNode {
    std::array<std::array<float, 4>, 3> mins{};  // [axis][child]
    std::array<std::array<float, 4>, 3> maxs{};
    std::array<std::uint32_t, 4> child{};  // a node's index, or a piece's slot
    std::uint8_t children = 0;
    std::uint8_t piece_bits = 0;  // bit c set: child c is a piece
};

class PieceTree;
struct PieceNodeView;
struct PieceNodeArrow;

// Names one node of the partition; `->` reads it as a view built on the spot.
class PieceNodeRef {
public:
    PieceNodeRef() = default;
    PieceNodeRef(const PieceTree& tree, std::uint32_t node) : tree_(&tree), node_(node) {}
    explicit operator bool() const { return tree_ != nullptr; }
    PieceNodeView operator*() const;
    PieceNodeArrow operator->() const;

private:
    const PieceTree* tree_ = nullptr;
    std::uint32_t node_ = 0;
};

// A node of the partition as its inspectors see it: a leaf lists its pieces'
// indices in the world's pieces; a split has two children.
struct PieceNodeView {
    Bounds bounds;
    std::vector<std::uint32_t> leaf;
    PieceNodeRef first;
    PieceNodeRef second;

    bool is_leaf() const { return !first; }
};

struct PieceNodeArrow {
    PieceNodeView view;
    const PieceNodeView* operator->() const { return &view; }
};

// The world's pieces in two flattened trees.
// - The partition halves them along the longest axis of their bounds until at
//   most PIECE_LEAF_SIZE remain. Walking it first child first gives every
//   piece its order, which decides between pieces met at the same point.
// - The search tree splits where the boxes' surface areas weigh least, so a
//   long beam or a floor does not widen the boxes of the small pieces around
//   it, down to single pieces, and joins the splits two levels at a time
//   into nodes of four. The pieces are copied into slots in search order,
//   their planes into one array.
class PieceTree {
public:
    std::vector<PieceTreeNode> nodes;         // the partition
    std::vector<std::uint32_t> order_pieces;  // each order's index in the world's pieces
    std::vector<std::uint32_t> order_slots;   // each order's slot
    std::vector<SearchNode> search_nodes;     // the root first
    std::vector<PieceSlot> slots;
    std::vector<Plane> planes;
    // How far beyond its bounds (in world units, besides 1 % of the swept
    // box's summed half extents) the planes of some piece reach once moved out
    // by a box: a piece closed on one axis by a slightly leaning plane reaches
    // a little past its bounds. Infinite when a piece is not closed on its axes.
    float reach_past_bounds = 0.0f;

    bool has_value() const { return !nodes.empty(); }
    explicit operator bool() const { return has_value(); }
    PieceNodeRef root() const { return nodes.empty() ? PieceNodeRef() : PieceNodeRef(*this, 0); }
    PieceNodeArrow operator->() const;  // the root's view; the tree must not be empty
    std::span<const Plane> planes_of(const PieceSlot& slot) const {
        return std::span<const Plane>(planes).subspan(slot.first_plane, slot.plane_end - slot.first_plane);
    }
};

struct CollisionWorld {
    MovementEntities movement;
    std::vector<ModelShape> model_shapes;
    std::vector<ModelShape> extra_shapes;
    std::vector<MovingEntity> moving_entities;
    std::vector<ModelShape> camera_shapes;
    std::vector<LiquidBrush> liquid_brushes;
    std::vector<LiquidVolume> liquid_volumes;
    std::vector<CollisionPiece> pieces;
    PieceTree tree;
    std::uint32_t brush_piece_count = 0;
    std::uint32_t patch_piece_count = 0;
    Bounds bounds;
};

// Fails with "Brush {} lacks valid axial bounds" and with the movement reader's errors.
Result<CollisionWorld> build_collision_world(const BspMap& map, std::uint32_t solid_mask);

struct BoxCorners {
    Vec3 minimum = Vec3(0.0f);
    Vec3 maximum = Vec3(0.0f);
};
CollisionWorld build_box_world(std::span<const BoxCorners> boxes);

PieceTree build_piece_tree(std::span<const CollisionPiece> pieces);

void replace_model_shapes(CollisionWorld& world, std::vector<ModelShape> shapes);
void replace_extra_shapes(CollisionWorld& world, std::vector<ModelShape> shapes);
void replace_camera_shapes(CollisionWorld& world, std::vector<ModelShape> shapes);
void replace_liquid_volumes(CollisionWorld& world, std::vector<LiquidVolume> volumes);
void set_moving_entities(CollisionWorld& world, std::span<const EntityBox> boxes);

// Takes over the changing lists of another world of the same map; shapes share their pieces.
void refresh_collision_world(CollisionWorld& world, const CollisionWorld& from);

}  // namespace orr
