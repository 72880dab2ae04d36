#include "interaction/snapshot.hpp"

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

}  // namespace orr::interaction
