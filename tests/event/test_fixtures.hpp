// Small definitions for the world-event tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "event/records.hpp"

namespace orr::event::test {

inline const PuzzleState NO_FACTS;

// Entities 0..n-1, each named "e<id>".
inline EntityCatalog catalog_of(std::uint64_t n) {
    EntityCatalog c;
    for (std::uint64_t id = 0; id < n; ++id) {
        std::string name = "e" + std::to_string(id);
        c.definitions.push_back({id, "trigger_multiple", {name}, "*" + std::to_string(id + 1)});
        c.names[name].push_back(id);
    }
    return c;
}

inline EventRule make_rule(std::string key, Event event, std::vector<Action> actions = {},
                           Condition condition = always(), bool once = false, double cooldown = 0.0) {
    return EventRule{std::move(key), std::move(event), std::move(condition), once, cooldown, std::move(actions)};
}

inline Event touch(std::uint64_t id) { return EntityEvent{id, EventKind::Touch}; }
inline Event activate(std::uint64_t id) { return EntityEvent{id, EventKind::Activate}; }
inline Event signal(std::string name) { return SignalEvent{std::move(name)}; }

}  // namespace orr::event::test
