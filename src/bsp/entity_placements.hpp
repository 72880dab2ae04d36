// How an entity's "origin", "angles" and "angle" become a placement, and the
// named-placement closures of the level modules.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/math.hpp"

namespace orr {

// The "origin" vector; absent or not parsing counts as the zero vector.
Vec3 entity_origin_or_zero(const MapEntity& entity);
Transform entity_placement(const MapEntity& entity);
Transform entity_yaw_placement(const MapEntity& entity);

struct NamedPlacement {
    std::string name;
    Transform placement;
};
struct VentPlacement {
    std::string name;
    std::uint64_t entity = 0;
    Transform placement;
};

// Walks the entities in order with their positions and keeps every item the
// builder returns, in order.
template <class Builder>
auto collect_matching_entities(const BspMap& map, Builder&& build) {
    using Item = typename std::invoke_result_t<Builder&, std::size_t, const MapEntity&>::value_type;
    std::vector<Item> items;
    for (std::size_t i = 0; i < map.entities.size(); ++i)
        if (auto item = build(i, map.entities[i])) items.push_back(std::move(*item));
    return items;
}

// Closures for collect_matching_entities: entity position and entity in, an item or nothing out.
std::optional<NamedPlacement> named_yaw_placements(std::size_t position, const MapEntity& entity);
std::optional<NamedPlacement> named_placements(std::size_t position, const MapEntity& entity);
std::optional<VentPlacement> vent_placements(std::size_t position, const MapEntity& entity);

}  // namespace orr
