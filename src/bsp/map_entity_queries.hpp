// Queries over a parsed map's entities: spawn points, the difficulty filter,
// school platforms and enemy-group threads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "bsp/entity_values.hpp"
#include "core/math.hpp"

namespace orr {

struct SpawnPoint {
    Vec3 position = Vec3(0.0f);
    float yaw = 0.0f;  // radians about the vertical axis
};

enum class SchoolPlatformKind { None, Theatre, Skip };

SpawnPoint default_spawn_point(const BspMap& map);
SpawnPoint resolve_spawn_point(const BspMap& map, std::optional<std::string_view> start_spot);
// A player start whose targetname is `name`: a named entrance of the map.
bool has_player_start(const BspMap& map, std::string_view name);

bool present_at_difficulty(const BspMap& map, const MapEntity& entity);
// The filter form: the entity and its position in the list.
bool excluded_at_difficulty(const BspMap& map, const MapEntity& entity, std::size_t position);

SchoolPlatformKind school_platform_kind(const MapEntity& entity);

struct EnemyGroupThread {
    std::uint32_t group = 0;
    char side = 'a';
    bool operator==(const EnemyGroupThread&) const = default;
};
std::optional<EnemyGroupThread> find_enemy_group_thread(std::string_view thread, std::uint32_t first_group,
                                                        std::uint32_t last_group);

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

}  // namespace orr
