// Where the player enters a map and which entities the difficulty leaves out.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "bsp/bsp_map.hpp"
#include "bsp/entity_text.hpp"
#include "core/math.hpp"

namespace orr {

struct SpawnPoint {
    Vec3 position = Vec3(0.0f);
    float yaw = 0.0f;  // radians about the vertical axis
};

// A start spot that one area or level places its own way. Asked for its spot;
// with no spot asked for, every rule is tried in table order, and a rule
// without a spot is tried only then. No answer leaves it to the general rule.
struct SpawnRule {
    std::optional<std::string_view> start_spot = std::nullopt;
    std::optional<SpawnPoint> (*place)(const BspMap& map) = nullptr;
};

SpawnPoint default_spawn_point(const BspMap& map);
// The first rule's answer, else the player start named by the spot, else the default.
SpawnPoint resolve_spawn_point(const BspMap& map, std::optional<std::string_view> start_spot,
                               std::span<const SpawnRule> rules);

// What the rules place by: the first player start, or entity, of a target
// name; whether an entity names the thread; 48 above an entity's origin (its
// "angle", else the default yaw); on the floor found within 64 below a start.
const MapEntity* find_player_start(const BspMap& map, std::string_view name);
const MapEntity* find_named_entity(const BspMap& map, std::string_view name);
bool has_thread(const BspMap& map, std::string_view thread);
std::optional<SpawnPoint> spawn_above(const MapEntity* entity, float default_yaw);
std::optional<SpawnPoint> spawn_on_floor_below(const BspMap& map, const MapEntity* start);
// A player start whose targetname is `name`: a named entrance of the map.
bool has_player_start(const BspMap& map, std::string_view name);

bool present_at_difficulty(const BspMap& map, const MapEntity& entity);
// The filter form: the entity and its position in the list.
bool excluded_at_difficulty(const BspMap& map, const MapEntity& entity, std::size_t position);

}  // namespace orr
