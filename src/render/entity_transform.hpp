// The placement of one moving map entity for a frame. For an inline brush
// model the id is its model number; the first entry with an id counts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/math.hpp"

namespace orr {

struct EntityTransform {
    std::uint64_t id = 0;
    Vec3 position{0.0f};
    Quat rotation = QUAT_IDENTITY;
    bool operator==(const EntityTransform&) const = default;
};

inline std::optional<EntityTransform> find_entity_transform(std::span<const EntityTransform> list, std::uint64_t id) {
    for (const auto& t : list)
        if (t.id == id) return t;
    return std::nullopt;
}

// q ⊗ v ⊗ conj(q) written out: (w² − q·q) v + 2 (q·v) q + 2 w (q × v).
inline Vec3 quat_rotate(const Quat& q, const Vec3& v) {
    const Vec3 u(q.x, q.y, q.z);
    const float w = q.w;
    const float uu = u.x * u.x + u.y * u.y + u.z * u.z;
    const float uv = u.x * v.x + u.y * v.y + u.z * v.z;
    const Vec3 cross(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    return (w * w - uu) * v + (2.0f * uv) * u + (2.0f * w) * cross;
}

}  // namespace orr
