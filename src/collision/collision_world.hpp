// The solid and liquid geometry of one loaded map (or of a world of plain
// boxes), arranged for fast box sweeps, plus the lists its owner replaces
// while the game runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "bsp/entity_placements.hpp"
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

// A leaf holds piece indices; a split owns two children.
struct PieceNode {
    Bounds bounds;
    std::vector<std::uint32_t> leaf;
    std::unique_ptr<PieceNode> first;
    std::unique_ptr<PieceNode> second;

    bool is_leaf() const { return !first; }
};

inline constexpr std::size_t PIECE_LEAF_SIZE = 8;

struct CollisionWorld {
    MovementEntities movement;
    std::vector<ModelShape> model_shapes;
    std::vector<ModelShape> extra_shapes;
    std::vector<MovingEntity> moving_entities;
    std::vector<ModelShape> camera_shapes;
    std::vector<LiquidBrush> liquid_brushes;
    std::vector<LiquidVolume> liquid_volumes;
    std::vector<CollisionPiece> pieces;
    std::optional<PieceNode> tree;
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

PieceNode build_piece_tree(std::span<const CollisionPiece> pieces, std::vector<std::uint32_t> indices);

void replace_model_shapes(CollisionWorld& world, std::vector<ModelShape> shapes);
void replace_extra_shapes(CollisionWorld& world, std::vector<ModelShape> shapes);
void replace_camera_shapes(CollisionWorld& world, std::vector<ModelShape> shapes);
void replace_liquid_volumes(CollisionWorld& world, std::vector<LiquidVolume> volumes);
void set_moving_entities(CollisionWorld& world, std::span<const EntityBox> boxes);

// Takes over the changing lists of another world of the same map; shapes share their pieces.
void refresh_collision_world(CollisionWorld& world, const CollisionWorld& from);

}  // namespace orr
