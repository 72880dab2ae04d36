#include <algorithm>
#include <cmath>
#include <set>

#include "event/world_events.hpp"
#include "event/world_events_access.hpp"

namespace orr::event {

namespace {

// Some rule hands out exactly this effect.
bool produced_by_some_rule(const WorldEvents& events, const Effect& effect) {
    for (const EventRule& rule : events.rules()) {
        for (const Action& action : rule.actions) {
            const auto* output = std::get_if<OutputAction>(&action);
            if (output && output->effect == effect) return true;
        }
    }
    return false;
}

Result<void> check_snapshot(const WorldEvents& events, const Snapshot& saved) {
    const Snapshot& live = events.state();
    if (saved.signature != live.signature) return Error("Saved entity/event definitions do not match this visit");
    if (!same_entity_ids(saved.entities, live.entities) || !same_rule_keys(saved.usage, live.usage))
        return Error("Saved entity/rule identities do not match");

    const PuzzleState& declared = events.puzzle_declarations();
    if (saved.facts.size() != declared.size()) return Error("Invalid saved puzzle variables");
    for (const auto& [name, value] : saved.facts) {
        auto it = declared.find(name);
        if (it == declared.end() || !same_kind(it->second, value)) return Error("Invalid saved puzzle variables");
    }

    if (!std::isfinite(saved.clock) || saved.clock < 0.0 || saved.clock > MAX_CLOCK_SECONDS)
        return Error("Invalid saved event clock");
    if (saved.queue.size() > MAX_QUEUE || saved.outbox.size() > MAX_OUTBOX)
        return Error("Saved event queues are too large");

    const auto& listeners = WorldEventsAccess::listeners(events);
    std::set<std::uint64_t> orders;
    for (const Scheduled& pending : saved.queue) {
        TRY(validate_event(events.catalog(), pending.event));
        if (!listeners.contains(pending.event)) return Error("Unregistered saved event");
        const bool due_ok = std::isfinite(pending.due) && pending.due >= saved.clock &&
                            pending.due <= saved.clock + MAX_DELAY_SECONDS;
        if (!due_ok || pending.order >= saved.next || !orders.insert(pending.order).second)
            return Error("Invalid saved pending event");
    }

    for (const EventRule& rule : events.rules()) {
        const Activations& usage = saved.usage.at(rule.key);
        const bool history_ok = (!rule.once || usage.count <= 1) && (usage.count > 0) == usage.last.has_value() &&
                                (!usage.last || (std::isfinite(*usage.last) && *usage.last >= 0.0 &&
                                                 *usage.last <= saved.clock));
        if (!history_ok) return Error("Invalid saved activation history");
    }

    for (const Effect& effect : saved.outbox) {
        TRY(validate_effect(events.catalog(), effect));
        if (!produced_by_some_rule(events, effect)) return Error("Unregistered saved event output");
    }
    return ok();
}

}  // namespace

bool same_entity_ids(const std::map<std::uint64_t, State>& a, const std::map<std::uint64_t, State>& b) {
    return std::ranges::equal(a, b, [](const auto& x, const auto& y) { return x.first == y.first; });
}

bool same_rule_keys(const std::map<std::string, Activations>& a, const std::map<std::string, Activations>& b) {
    return std::ranges::equal(a, b, [](const auto& x, const auto& y) { return x.first == y.first; });
}

Result<void> restore_world_events(WorldEvents& events, const Snapshot& saved) {
    TRY(check_snapshot(events, saved));
    WorldEventsAccess::state(events) = saved;
    return ok();
}

}  // namespace orr::event
