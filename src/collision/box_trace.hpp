// Box sweeps through a collision world and the point queries on it. They
// answer with values and never fail.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "collision/collision_world.hpp"

namespace orr {

enum class LiquidKind : std::uint8_t { Dry = 0, Water = 1, Slime = 2, Lava = 3 };

struct Immersion {
    std::uint8_t level = 0;  // 0 dry, 1 feet, 2 waist, 3 head
    LiquidKind kind = LiquidKind::Dry;

    friend bool operator==(const Immersion&, const Immersion&) = default;
};

// Lava before slime before water.
LiquidKind liquid_kind_of(std::uint32_t contents);

Trace trace_box(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 half_extents,
                std::optional<std::uint64_t> ignored_entity = std::nullopt);
Trace trace_box_without_entities(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 half_extents);
Trace trace_world_brushes(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 half_extents);

// The actor box between two feet positions.
Trace trace_actor_box(const CollisionWorld& world, Vec3 from_feet, Vec3 to_feet);
bool is_actor_box_clear(const CollisionWorld& world, Vec3 feet);

std::optional<Vec3> find_floor_below(const CollisionWorld& world, Vec3 point, Vec3 centre_offset, Vec3 half_extents,
                                     float distance);
std::optional<Vec3> free_stuck_actor_box(const CollisionWorld& world, Vec3 feet);

std::uint32_t point_contents(const CollisionWorld& world, Vec3 point);
Immersion liquid_level_at(const CollisionWorld& world, Vec3 feet);

std::optional<float> intersect_segment_box(Vec3 start, Vec3 end, Vec3 centre, Vec3 half_extents);

struct BoxTargets {
    const CollisionWorld& world;
    std::span<const EntityBox> targets;
};
struct BoxHit {
    std::uint64_t id = 0;
    float fraction = 1.0f;
};
std::optional<BoxHit> find_nearest_box_hit(const BoxTargets& targets, Vec3 start, Vec3 end, Vec3 half_extents);

}  // namespace orr
