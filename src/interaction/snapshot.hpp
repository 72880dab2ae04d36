// The interaction snapshot of a world: what a save, a co-op world notice or a
// check needs to rebuild the same world later. Hub-area states, the encounter
// roster and the sky state are kept as JSON values until their areas exist.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/json/value.hpp"
#include "event/records.hpp"
#include "interaction/world.hpp"

namespace orr::interaction {

inline constexpr std::uint8_t TRAVERSAL_VERSION = 1;

struct DoorSave {
    std::optional<std::uint64_t> id;
    std::string name;
    std::uint64_t model = 0;
    bool enabled = true;
    float angle = 0.0f;
    float target = 0.0f;
    float sign = 1.0f;
    bool locked = false;
    bool operator==(const DoorSave&) const = default;
};

struct TriggerSave {
    std::optional<std::uint64_t> id;
    std::string name;
    bool inside = false;
    float cooldown = 0.0f;
    bool reported = false;
    bool fired = false;
    float health = 0.0f;
    bool operator==(const TriggerSave&) const = default;
};

struct Snapshot {
    std::optional<json::Value> presentation;
    std::uint8_t traversal_version = 0;
    std::optional<event::Snapshot> shared;
    std::vector<DoorSave> doors;
    std::vector<TriggerSave> triggers;
    std::optional<json::Value> school;
    std::optional<json::Value> gym;
    std::optional<json::Value> school2;
    std::optional<json::Value> village;
    std::optional<json::Value> fortress;
    std::optional<json::Value> beyond;
    std::optional<json::Value> pool;
    std::optional<json::Value> pandemonium;
    std::optional<json::Value> duchess;
    std::optional<json::Value> encounters;
    std::vector<std::string> activations;
    std::uint64_t used = 0;
    std::uint64_t touched = 0;
    // By level name; each a JSON object whose first key is "version".
    std::map<std::string, json::Value> levels;
    bool operator==(const Snapshot&) const = default;
};

// A pure copy of the world's interaction state; never fails.
Snapshot snapshot_world(const World& world);

// Puts a saved snapshot back into the world freshly built for the same visit:
// refuses a snapshot of another visit, checks and copies every door and
// trigger, the counters and the world-event state. On error the world is
// partly restored and the caller drops it.
Result<void> restore_interactions(World& world, const Snapshot& snapshot);

// Conversions of older saved state. Each changes the world-event runtime
// through a copy of its state restored with the runtime's own checks; a key or
// name the runtime does not know changes nothing.
Result<void> set_flag_fact(World& world, const std::string& name, bool value);
Result<void> set_count_fact(World& world, const std::string& name, std::uint32_t value);
// The rule's usage becomes count 1 at the runtime's clock.
Result<void> mark_used(World& world, const std::string& key);
// The rule's usage becomes count 0 with no last time.
Result<void> clear_use(World& world, const std::string& key);
// Fired, inside and reported cleared, cooldown 0, and the rule "trigger/{entity}" unused.
Result<void> regate_trigger(World& world, std::size_t trigger);

// An object whose "version" is an unsigned integer below 3 (a version given
// as text does not count).
bool potears2_state_outdated(const json::Value& state);
bool is_pool_replay_thread(std::string_view name);

}  // namespace orr::interaction
