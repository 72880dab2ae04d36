// The rule engine of one world: built from its entity catalogue, rule list,
// puzzle variables and derived-fact declarations; raises events, runs the
// rules that listen for them through their once, cooldown and condition
// gates, keeps delayed events on its own clock and collects effects in an
// outbox the world empties after each step.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "event/conditions.hpp"
#include "event/records.hpp"

namespace orr::event {

class WorldEvents {
public:
    const EntityCatalog& catalog() const { return catalog_; }
    // Sorted by key.
    const std::vector<EventRule>& rules() const { return rules_; }
    // Names and kinds the world must supply at every dispatch.
    const PuzzleState& derived_declarations() const { return derived_declarations_; }
    // The puzzle variables with their initial values.
    const PuzzleState& puzzle_declarations() const { return puzzle_declarations_; }
    const std::string& signature() const { return state_.signature; }

    // The runtime state; `snapshot` is a deep copy of it.
    const Snapshot& state() const { return state_; }
    Snapshot snapshot() const { return state_; }

    // Empties the outbox, effects in the order produced.
    std::vector<Effect> take_outbox();

private:
    friend struct WorldEventsAccess;
    WorldEvents() = default;

    EntityCatalog catalog_;
    std::vector<EventRule> rules_;
    PuzzleState derived_declarations_;
    PuzzleState puzzle_declarations_;
    Snapshot state_;
    // Positions in `rules_` of the rules listening for each event, in key order.
    std::map<Event, std::vector<std::size_t>> listeners_;
};

// "Entity(17, Touch)", "Signal(\"gym.open\")".
std::string describe_event(const Event& event);

// The compact text of the definitions the signature is the digest of: one
// array of the catalogue, the rules in key order, the puzzle variables and the
// derived facts.
std::string write_definitions_json(const EntityCatalog& catalog, const std::vector<EventRule>& rules,
                                   const PuzzleState& puzzle, const PuzzleState& derived);

Result<WorldEvents> build_world_events(EntityCatalog catalog, std::vector<EventRule> rules, PuzzleState puzzle,
                                       PuzzleState derived);

// Appends the event to the queue, due after `delay` seconds; nothing changes
// on error.
Result<void> schedule_event(WorldEvents& events, const Event& event, double delay);

// Raises the event now and dispatches everything due at the current clock.
// All or nothing: on error the runtime state is as it was.
Result<void> fire_event(WorldEvents& events, const Event& event, const PuzzleState& derived);

// Moves the clock forward by `step` seconds, dispatching what falls due on the
// way. All or nothing.
Result<void> advance_event_clock(WorldEvents& events, double step, const PuzzleState& derived);

// Whether some rule for the event would fire now; changes nothing and does
// not check the derived facts against their declarations.
bool event_would_fire(const WorldEvents& events, const Event& event, const PuzzleState& derived);

// Sets whether the entity takes part in events; "Unknown entity" when the
// runtime does not hold it.
Result<void> set_entity_enabled(WorldEvents& events, std::uint64_t id, bool enabled);

// Forgets that the rule fired (count 0, no last), as a reload does for some
// trigger rules after an extension; false when no rule has the key.
bool reset_rule_usage(WorldEvents& events, const std::string& key);

// Whether some rule listening for the event has fired at least once.
bool event_has_fired(const WorldEvents& events, const Event& event);

// Checks a saved snapshot against the runtime and, when every check passes,
// makes it the runtime state; otherwise nothing changes.
Result<void> restore_world_events(WorldEvents& events, const Snapshot& saved);

// Same ids in the same order; values are not compared.
bool same_entity_ids(const std::map<std::uint64_t, State>& a, const std::map<std::uint64_t, State>& b);
bool same_rule_keys(const std::map<std::string, Activations>& a, const std::map<std::string, Activations>& b);

// Accepts `next` only as an extension of `old` in the ways named, then
// carries the old runtime state over into `next`. On error `next` keeps the
// state it was built with.
Result<void> extend_world_events(WorldEvents& next, const WorldEvents& old,
                                 const std::vector<std::string>& regated_keys,
                                 const std::optional<std::set<std::uint64_t>>& added_entities,
                                 const std::vector<std::string>& once_relaxed_keys);

}  // namespace orr::event
