// The placement of one moving map entity for a frame. For an inline brush
// model the id is its model number; the first entry with an id counts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/math.hpp"
#include "core/rotation.hpp"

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

}  // namespace orr
