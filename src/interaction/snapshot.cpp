#include "interaction/snapshot.hpp"

#include <cmath>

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

// Rule usage from the older saves' trigger flags: the rule of every fired
// trigger counts as used once, now. Done on a copy of the runtime's state,
// restored through the runtime's own checks.
Result<void> derive_trigger_usage(World& world) {
    event::Snapshot state = world.events.snapshot();
    for (const TriggerVolume& trigger : world.triggers) {
        if (!trigger.fired) continue;
        if (auto it = state.usage.find(fmt::format("trigger/{}", trigger.entity)); it != state.usage.end()) {
            it->second = event::Activations{1, state.clock};
        }
    }
    return event::restore_world_events(world.events, state);
}

}  // namespace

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
