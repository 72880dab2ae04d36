// The least of the collision world that map entity reading needs: the map's
// solid brushes, box traces against them for dropping a box onto a floor,
// and the placed shape of an inline model.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

struct CollisionBrush {
    std::vector<BspPlane> planes;
    std::uint32_t contents = 0;
};

struct CollisionWorld {
    std::vector<CollisionBrush> brushes;
    // Bounds of the whole level.
    Vec3 mins = Vec3(0.0f);
    Vec3 maxs = Vec3(0.0f);
};

struct InlineModelCollision {
    std::uint32_t model = 0;
    std::optional<std::pair<Vec3, Vec3>> local_bounds;
};

struct CollisionShape {
    InlineModelCollision model;
    Quat rotation = QUAT_IDENTITY;
    Vec3 position = Vec3(0.0f);
    std::optional<std::pair<Vec3, Vec3>> bounds;  // world box
};

struct Trace {
    float fraction = 1.0f;
    bool start_solid = false;
    Vec3 normal = Vec3(0.0f);
};

// Liquids always collide, whatever the mask.
inline constexpr std::uint32_t LIQUID_CONTENTS = 8 | 16 | 32;

Result<CollisionWorld> build_collision_world(const BspMap& map, std::uint32_t content_mask);

// A box of corners `box_mins`..`box_maxs` around a point moved from start to end.
Trace trace_box(const CollisionWorld& world, Vec3 start, Vec3 end, Vec3 box_mins, Vec3 box_maxs);

std::optional<Vec3> find_floor_below(const CollisionWorld& world, Vec3 point, Vec3 offset, Vec3 half_extents,
                                     float max_drop);

Result<CollisionShape> build_inline_model_shape(const BspMap& map, std::uint32_t model, Vec3 position, Quat rotation,
                                                bool flag);

}  // namespace orr
