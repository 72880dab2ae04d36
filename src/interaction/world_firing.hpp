// Handing events to the world-event runtime and carrying out what it
// produced: volumes firing, doors opening, level changes, teleports and harm,
// with the level controllers asked on the way.
#pragma once

#include "event/records.hpp"
#include "interaction/outcome.hpp"
#include "interaction/world.hpp"

namespace orr::interaction {

// Never fails: a rejected event is a line on standard error and the
// outcome's message "World event failed: {}".
InteractionOutcome fire_world_event(World& world, const event::Event& event);
InteractionOutcome advance_world_events(World& world, float dt);

// Some rule listening for the event has fired at least once.
bool event_has_activated(const event::WorldEvents& events, const event::Event& event);

// Empties the runtime's outbox and carries out each effect on the world.
InteractionOutcome apply_world_event_outputs(World& world);

}  // namespace orr::interaction
