// Foot placement: below each foot a short box trace finds the ground, a
// smoothed vertical correction per foot follows it, and hip and knee bend so
// that the foot reaches it while keeping its orientation in the world.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "collision/collision_world.hpp"
#include "core/math.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

struct FootLeg {
    std::uint32_t thigh = 0;
    std::uint32_t calf = 0;
    std::uint32_t foot = 0;
    float sole = 0.0f;  // foot bone above the sole, world units, 0 to 8
    bool operator==(const FootLeg&) const = default;
};

// At most two legs, the left first.
using FootPlacement = std::vector<FootLeg>;

struct FootOffsets {
    std::array<float, 2> offsets{0.0f, 0.0f};
    bool operator==(const FootOffsets&) const = default;
};

FootPlacement build_foot_placement(const Skeleton& skeleton, std::span<const Transform> local, float scale);
void apply_foot_placement(const FootPlacement& legs, const Skeleton& skeleton, std::vector<Transform>& local,
                          FootOffsets& offsets, const CollisionWorld& world, const Transform& model, float scale,
                          float dt, bool enabled);
// {"offsets":[first,second]}, a non-finite number as null.
void write_foot_placement_state(const FootOffsets& offsets, std::string& out);

// The shortest rotation taking unit direction `from` onto unit direction `to`:
// identity when nearly equal, a half turn about a perpendicular axis when
// nearly opposite.
Quat shortest_arc(Vec3 from, Vec3 to);
Quat conjugate_rotation(const Quat& q);

}  // namespace orr
