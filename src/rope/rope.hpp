// The visible rope: a chain of points under the gameplay rope's anchor,
// stepped in substeps of 1/120 s (verlet, gravity, length constraints, world
// collision), laid straight to the hands when grabbed, and its tube mesh.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "collision/collision_world.hpp"
#include "core/math.hpp"
#include "platform/gpu.hpp"
#include "rope/rope_geometry.hpp"

namespace orr {

// Where a rope's mesh object stands.
struct RopeMeshLink {
    std::uint64_t id = 0;
    Vec3 position = Vec3(0.0f);
    Quat rotation = QUAT_IDENTITY;
};

// A rope's drawable mesh: vertices in the object's own frame.
struct RopeMesh {
    std::uint64_t id = 0;
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Vec3> normals;
    Vec3 mins = Vec3(0.0f);
    Vec3 maxs = Vec3(0.0f);
};

inline constexpr std::uint8_t ROPE_COLOUR[4] = {195, 185, 155, 255};

// A rope hanging straight down from its anchor, one point every 16 units
// (at least two, at most 64).
Rope new_rope(std::uint64_t id, Vec3 anchor, float length);
// The map's ropes (the collision world's gameplay ropes) and their meshes.
std::vector<Rope> ropes_of_world(const CollisionWorld& world);

void update_rope(std::vector<Rope>& ropes, float dt, std::span<const RopeHold> holds,
                 std::span<const RopeMeshLink> links, std::vector<RopeMesh>& meshes, const CollisionWorld& world);
std::vector<platform::Vertex> build_rope_mesh(const Rope& rope, Vec3 position, const Quat& rotation);
std::vector<RopeHold> merge_duplicate_grips(std::vector<RopeHold> holds);

}  // namespace orr
