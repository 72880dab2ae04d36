// The live world of a loaded map: its rotating doors and trigger volumes made
// from the map's entities, the entity directory, and the world-event runtime
// that makes them act. Map entry fills in the map name and the level's parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "collision/model_shape/model_shape.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "event/records.hpp"
#include "event/world_events.hpp"
#include "interaction/level_controller.hpp"

namespace orr::interaction {

// Entity id 2,000,000 + i names the trigger volume at index i.
inline constexpr std::uint64_t TRIGGER_ID_BASE = 2'000'000;
// "spawnflags" bit of a door that starts locked.
inline constexpr std::uint32_t DOOR_LOCKED_FLAG = 4096;

struct WorldDoor {
    std::string name;
    std::optional<std::string> sound_move;
    ModelShape shape;  // at the origin, unrotated
    std::uint64_t entity = 0;
    std::uint32_t model = 0;
    Vec3 origin = Vec3(0.0f);
    Vec3 centre = Vec3(0.0f);
    float angle = 0.0f;   // degrees, the current swing
    float target = 0.0f;  // degrees, the swing it moves toward
    float time = 1.0f;    // seconds for a quarter turn
    float sign = 1.0f;
    bool enabled = true;  // false once a level module claims it
    bool locked = false;
};

struct CatMessage {
    std::string target;
    bool operator==(const CatMessage&) const = default;
};
struct ChangeLevel {
    std::string map;
    std::optional<std::string> entrance;
    bool operator==(const ChangeLevel&) const = default;
};
struct TeleportTo {
    Vec3 destination = Vec3(0.0f);
    float yaw = 0.0f;  // radians
    bool operator==(const TeleportTo&) const = default;
};
struct Hurt {
    float damage = 0.0f;
    bool operator==(const Hurt&) const = default;
};
struct Fall {
    bool operator==(const Fall&) const = default;
};
struct Thread {
    std::string name;  // may be empty
    bool operator==(const Thread&) const = default;
};
// The alternative's position is its number, which level controllers are handed.
using TriggerKind = std::variant<CatMessage, ChangeLevel, TeleportTo, Hurt, Fall, Thread>;

struct TriggerVolume {
    std::string name;
    std::optional<std::string> target;
    TriggerKind kind;
    ModelShape shape;
    std::uint64_t entity = 0;
    Bounds bounds;
    float cooldown = 0.0f;
    float health = 0.0f;  // above 0: shot, not walked into
    bool inside = false;
    bool reported = false;
    bool once = false;
    bool fired = false;
};

struct World {
    std::string map;  // empty until the map is entered
    std::optional<std::uint64_t> gym_lever;
    std::vector<WorldDoor> doors;
    std::vector<TriggerVolume> triggers;
    event::WorldEvents events;
    // At most one in play; tests register more to see the dispatch order.
    ControllerList controllers;
    // Encounter groups a hub step wakes, then clears.
    std::vector<std::string> pending_groups;
    std::uint64_t used = 0;
    std::uint64_t touched = 0;
};

// The "model" value when it names an inline model other than the world's own
// (0) within the map's count.
std::optional<std::uint32_t> inline_model_index(const MapEntity& entity, std::uint64_t model_count);

event::EntityCatalog index_map_entities(const std::vector<MapEntity>& entities);

// Prints the door and trigger-volume counts on standard output. Errors of
// shape building and of the world-event runtime end the build.
Result<World> build_world_from_entities(const BspMap& map);

// Once per frame after the movers: every controller sees the player's stats,
// then each door takes the first controller's decision on its lock (a door
// so locked swings shut).
void dispatch_controllers(World& world, Stats& stats, Player& player);

// Each entry takes the first controller's replacement of its value and number.
void apply_level_controller_overrides(World& world, std::vector<KeyedEntry>& entries);

}  // namespace orr::interaction
