// Where the player enters a map and which entities the difficulty leaves out.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "bsp/bsp_map.hpp"
#include "bsp/entity_text.hpp"
#include "core/math.hpp"

namespace orr {

struct SpawnPoint {
    Vec3 position = Vec3(0.0f);
    float yaw = 0.0f;  // radians about the vertical axis
};

SpawnPoint default_spawn_point(const BspMap& map);
SpawnPoint resolve_spawn_point(const BspMap& map, std::optional<std::string_view> start_spot);
// A player start whose targetname is `name`: a named entrance of the map.
bool has_player_start(const BspMap& map, std::string_view name);

bool present_at_difficulty(const BspMap& map, const MapEntity& entity);
// The filter form: the entity and its position in the list.
bool excluded_at_difficulty(const BspMap& map, const MapEntity& entity, std::size_t position);

}  // namespace orr
