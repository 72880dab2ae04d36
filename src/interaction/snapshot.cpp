#include "interaction/snapshot.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

namespace orr::interaction {

Snapshot snapshot_world(const World& world) {
    Snapshot s;
    // No sky state in the world yet: the presentation stays an empty record.
    s.presentation = json::Value(json::Object{});
    s.shared = world.events.snapshot();
    s.doors.reserve(world.doors.size());
    for (const WorldDoor& d : world.doors) {
        s.doors.push_back(DoorSave{d.entity, d.name, d.model, d.enabled, d.angle, d.target, d.sign, d.locked});
    }
    s.triggers.reserve(world.triggers.size());
    for (const TriggerVolume& t : world.triggers) {
        s.triggers.push_back(TriggerSave{t.entity, t.name, t.inside, t.cooldown, t.reported, t.fired, t.health});
    }
    s.activations = world.pending_groups;
    // No level controllers yet: their states map stays empty.
    s.used = world.used;
    s.touched = world.touched;
    s.traversal_version = TRAVERSAL_VERSION;
    return s;
}

namespace {

// Saved ids must match the world's; a save without ids is one from before
// they were kept, which also had no world-event state.
bool id_matches(const std::optional<std::uint64_t>& saved, std::uint64_t entity, bool shared_present) {
    return saved ? *saved == entity : !shared_present;
}

std::string trigger_rule_key(const TriggerVolume& trigger) { return fmt::format("trigger/{}", trigger.entity); }

template <class Change>
Result<void> change_runtime(World& world, Change&& change) {
    event::Snapshot state = world.events.snapshot();
    change(state);
    return event::restore_world_events(world.events, state);
}

// Rule usage from the older saves' trigger flags: the rule of every fired
// trigger counts as used once, now.
Result<void> derive_trigger_usage(World& world) {
    return change_runtime(world, [&](event::Snapshot& state) {
        for (const TriggerVolume& trigger : world.triggers) {
            if (!trigger.fired) continue;
            if (auto it = state.usage.find(trigger_rule_key(trigger)); it != state.usage.end()) {
                it->second = event::Activations{1, state.clock};
            }
        }
    });
}

template <class K>
Result<void> set_fact(World& world, const std::string& name, K value) {
    const auto& declared = world.events.puzzle_declarations();
    const auto it = declared.find(name);
    if (it == declared.end() || !std::holds_alternative<K>(it->second)) return ok();
    return change_runtime(world, [&](event::Snapshot& state) { state.facts.insert_or_assign(name, value); });
}

}  // namespace

Result<void> set_flag_fact(World& world, const std::string& name, bool value) {
    return set_fact(world, name, event::FlagValue{value});
}

Result<void> set_count_fact(World& world, const std::string& name, std::uint32_t value) {
    return set_fact(world, name, event::CountValue{value});
}

Result<void> mark_used(World& world, const std::string& key) {
    return change_runtime(world, [&](event::Snapshot& state) {
        if (auto it = state.usage.find(key); it != state.usage.end()) it->second = event::Activations{1, state.clock};
    });
}

Result<void> clear_use(World& world, const std::string& key) {
    return change_runtime(world, [&](event::Snapshot& state) {
        if (auto it = state.usage.find(key); it != state.usage.end()) it->second = event::Activations{};
    });
}

Result<void> regate_trigger(World& world, std::size_t trigger) {
    if (trigger >= world.triggers.size()) return Error(fmt::format("Unknown trigger {}", trigger));
    TriggerVolume& t = world.triggers[trigger];
    t.fired = false;
    t.inside = false;
    t.reported = false;
    t.cooldown = 0.0f;
    return clear_use(world, trigger_rule_key(t));
}

bool potears2_state_outdated(const json::Value& state) {
    const json::Object* o = state.as_object();
    const json::Value* version = o ? o->find("version") : nullptr;
    return version && version->as_u64() && *version->as_u64() < 3;
}

bool is_pool_replay_thread(std::string_view name) {
    constexpr std::string_view THREADS[] = {"Tears1_Boulder1",   "Tears1_Boulder2",   "Tears1_Boulder3",
                                            "Turtle_Encounter2", "Turtle_Encounter3", "Tears1_End_Cinematic"};
    return std::find(std::begin(THREADS), std::end(THREADS), name) != std::end(THREADS);
}

Result<void> restore_interactions(World& world, const Snapshot& snapshot) {
    // The world has no sky state yet: the presentation has nothing to restore into.
    if (snapshot.traversal_version > TRAVERSAL_VERSION) return Error("Unsupported saved traversal state");
    // The world holds no hub-area state and no encounter roster yet: a saved
    // one belongs to another visit. (The older saves' tolerances excuse only
    // a state the snapshot lacks and the world has.)
    const bool areas_match = !snapshot.school && !snapshot.duchess && !snapshot.gym && !snapshot.school2 &&
                             !snapshot.village && !snapshot.beyond && !snapshot.pool && !snapshot.fortress &&
                             !snapshot.pandemonium && !snapshot.encounters;
    if (snapshot.doors.size() != world.doors.size() || snapshot.triggers.size() != world.triggers.size() ||
        !areas_match) {
        return Error("Saved interactions do not match this visit");
    }
    const bool shared = snapshot.shared.has_value();
    for (std::size_t i = 0; i < world.doors.size(); ++i) {
        const DoorSave& saved = snapshot.doors[i];
        WorldDoor& door = world.doors[i];
        const bool valid = id_matches(saved.id, door.entity, shared) && saved.name == door.name &&
                           saved.model == door.model && std::fabs(saved.angle) <= 90.0f &&
                           std::fabs(saved.target) <= 90.0f && std::fabs(saved.sign) == 1.0f;
        if (!valid) return Error("Invalid saved door");
        // No level module claims doors yet, so the saved flag stands.
        door.enabled = saved.enabled;
        door.angle = saved.angle;
        door.target = saved.target;
        door.sign = saved.sign;
        door.locked = saved.locked;
    }
    for (std::size_t i = 0; i < world.triggers.size(); ++i) {
        const TriggerSave& saved = snapshot.triggers[i];
        TriggerVolume& trigger = world.triggers[i];
        const bool valid = id_matches(saved.id, trigger.entity, shared) && saved.name == trigger.name &&
                           saved.cooldown >= 0.0f && saved.health >= 0.0f;
        if (!valid) return Error("Invalid saved trigger");
        trigger.inside = saved.inside;
        trigger.cooldown = saved.cooldown;
        trigger.reported = saved.reported;
        trigger.fired = saved.fired;
        trigger.health = saved.health;
    }
    // No level controllers: a saved controller state has nothing to go to.
    if (!snapshot.levels.empty()) return Error("Saved level state does not match this visit");
    world.pending_groups = snapshot.activations;
    world.used = snapshot.used;
    world.touched = snapshot.touched;
    if (snapshot.shared) return event::restore_world_events(world.events, *snapshot.shared);
    // An older save without world-event state: the fired triggers' rules
    // count as used.
    return derive_trigger_usage(world);
}

}  // namespace orr::interaction
