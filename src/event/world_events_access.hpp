// The engine's internals, shared by its operations, the restore and the
// rule-set extension; nothing outside src/event includes this.
#pragma once

#include <utility>

#include "event/world_events.hpp"

namespace orr::event {

struct WorldEventsAccess {
    static WorldEvents make() { return WorldEvents(); }
    static Snapshot& state(WorldEvents& e) { return e.state_; }
    static const std::map<Event, std::vector<std::size_t>>& listeners(const WorldEvents& e) { return e.listeners_; }
    static void set_definitions(WorldEvents& e, EntityCatalog catalog, std::vector<EventRule> rules,
                                PuzzleState puzzle, PuzzleState derived) {
        e.catalog_ = std::move(catalog);
        e.rules_ = std::move(rules);
        e.puzzle_declarations_ = std::move(puzzle);
        e.derived_declarations_ = std::move(derived);
        e.listeners_.clear();
        for (std::size_t i = 0; i < e.rules_.size(); ++i) e.listeners_[e.rules_[i].event].push_back(i);
    }
};

bool valid_event_name(std::string_view name);
bool valid_delay(double seconds);
Error unknown_entity(std::uint64_t id);
// "Unknown entity N" or "Invalid event name".
Result<void> validate_event(const EntityCatalog& catalog, const Event& event);
// "Unknown entity N" or "Invalid dialogue event".
Result<void> validate_effect(const EntityCatalog& catalog, const Effect& effect);

}  // namespace orr::event
