#include "event/world_events.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/digest.hpp"
#include "core/float.hpp"
#include "core/json/writer.hpp"
#include "event/records_json.hpp"
#include "event/world_events_access.hpp"

namespace orr::event {

std::vector<Effect> WorldEvents::take_outbox() { return std::exchange(state_.outbox, {}); }

bool valid_event_name(std::string_view name) { return !name.empty() && name.size() <= MAX_NAME_BYTES; }
bool valid_delay(double d) { return std::isfinite(d) && d >= 0.0 && d <= MAX_DELAY_SECONDS; }

Error unknown_entity(std::uint64_t id) { return Error("Unknown entity " + std::to_string(id)); }

Result<void> validate_event(const EntityCatalog& catalog, const Event& event) {
    if (const auto* e = std::get_if<EntityEvent>(&event)) {
        if (!catalog.defines(e->id)) return unknown_entity(e->id);
        return ok();
    }
    const auto* dialogue = std::get_if<DialogueEvent>(&event);
    const std::string& name = dialogue ? dialogue->name : std::get<SignalEvent>(event).name;
    if (!valid_event_name(name)) return Error("Invalid event name");
    return ok();
}

Result<void> validate_effect(const EntityCatalog& catalog, const Effect& effect) {
    if (const auto* d = std::get_if<DialogueEffect>(&effect)) {
        if (!valid_event_name(d->name)) return Error("Invalid dialogue event");
        return ok();
    }
    const std::uint64_t id = std::visit(
        [](const auto& e) -> std::uint64_t {
            if constexpr (requires { e.id; })
                return e.id;
            else
                return 0;
        },
        effect);
    if (!catalog.defines(id)) return unknown_entity(id);
    return ok();
}

namespace {

using Access = WorldEventsAccess;
using Usage = std::map<std::string, Activations>;

constexpr std::uint32_t U32_MAX = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

Error no_handler(const Event& event) { return Error("No handler registered for " + describe_event(event)); }

bool inputs_match(const PuzzleState& declared, const PuzzleState& derived) {
    if (declared.size() != derived.size()) return false;
    for (const auto& [name, value] : derived) {
        auto it = declared.find(name);
        if (it == declared.end() || !same_kind(it->second, value)) return false;
    }
    return true;
}

bool passes_gates(const EventRule& rule, const Activations& usage, const Snapshot& state, const PuzzleState& derived) {
    if (rule.once && usage.count != 0) return false;
    // One nanosecond of tolerance: the clock sums frame times.
    if (usage.last && !(state.clock - *usage.last + 0.000000001 >= rule.cooldown)) return false;
    return condition_holds(rule.condition, state.facts, derived, state.entities);
}

// What a failing dispatch must put back. Maps only change values in place, so
// their old values are kept per entry; the queue is kept whole, the outbox
// only grows.
struct Journal {
    double clock = 0.0;
    std::uint64_t next = 0;
    std::size_t outbox_size = 0;
    std::vector<Scheduled> queue;
    std::vector<std::pair<Usage::iterator, Activations>> usage;
    std::vector<std::pair<EntityStates::iterator, State>> entities;
    std::vector<std::pair<PuzzleState::iterator, PuzzleValue>> facts;

    explicit Journal(const Snapshot& s) : clock(s.clock), next(s.next), outbox_size(s.outbox.size()), queue(s.queue) {}

    void undo(Snapshot& s) {
        for (auto it = facts.rbegin(); it != facts.rend(); ++it) it->first->second = std::move(it->second);
        for (auto it = entities.rbegin(); it != entities.rend(); ++it) it->first->second = std::move(it->second);
        for (auto it = usage.rbegin(); it != usage.rend(); ++it) it->first->second = std::move(it->second);
        s.clock = clock;
        s.next = next;
        s.outbox.resize(outbox_size);
        s.queue = std::move(queue);
    }
};

Result<void> run_action(WorldEvents& events, const Action& action, Journal& journal) {
    Snapshot& s = Access::state(events);
    return std::visit(
        [&](const auto& a) -> Result<void> {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, FlagAction>) {
                auto it = s.facts.find(a.name);
                if (it == s.facts.end()) return Error("Unknown writable flag " + a.name);
                journal.facts.emplace_back(it, it->second);
                it->second = FlagValue{a.value};
            } else if constexpr (std::is_same_v<A, CountAction>) {
                auto it = s.facts.find(a.name);
                const auto* count = it == s.facts.end() ? nullptr : std::get_if<CountValue>(&it->second);
                if (!count) return Error("Unknown writable counter " + a.name);
                if (a.n > U32_MAX - count->value) return Error("Puzzle counter overflow");
                journal.facts.emplace_back(it, it->second);
                it->second = CountValue{count->value + a.n};
            } else if constexpr (std::is_same_v<A, EnableAction>) {
                auto it = s.entities.find(a.id);
                if (it == s.entities.end()) return Error("Unknown entity");
                journal.entities.emplace_back(it, it->second);
                it->second.enabled = a.value;
            } else if constexpr (std::is_same_v<A, SendAction>) {
                return schedule_event(events, a.event, a.delay);
            } else {
                if (s.outbox.size() >= MAX_OUTBOX) return Error("World event output queue is full");
                s.outbox.push_back(a.effect);
            }
            return ok();
        },
        action);
}

Result<void> dispatch_due_events(WorldEvents& events, double time, const PuzzleState& derived, Journal& journal) {
    if (!inputs_match(events.derived_declarations(), derived))
        return Error("World event inputs do not match their declarations");
    Snapshot& s = Access::state(events);
    const auto& listeners = Access::listeners(events);
    std::size_t work = 0;
    for (;;) {
        std::size_t pick = s.queue.size();
        for (std::size_t i = 0; i < s.queue.size(); ++i) {
            const Scheduled& q = s.queue[i];
            if (!(q.due <= time)) continue;
            if (pick == s.queue.size()) {
                pick = i;
                continue;
            }
            const Scheduled& best = s.queue[pick];
            const auto by_due = total_order_compare(q.due, best.due);
            if (by_due < 0 || (by_due == 0 && q.order < best.order)) pick = i;
        }
        if (pick == s.queue.size()) return ok();
        if (work >= DISPATCH_BUDGET) return Error("World event cycle or dispatch budget exceeded");
        const Scheduled taken = std::move(s.queue[pick]);
        s.queue.erase(s.queue.begin() + static_cast<std::ptrdiff_t>(pick));
        s.clock = std::max(s.clock, taken.due);
        work += 1;

        const auto* entity = std::get_if<EntityEvent>(&taken.event);
        EntityStates::iterator entity_state = s.entities.end();
        if (entity) {
            entity_state = s.entities.find(entity->id);
            if (entity_state == s.entities.end() || !entity_state->second.enabled) continue;
        }
        auto found = listeners.find(taken.event);
        if (found == listeners.end()) continue;
        for (const std::size_t index : found->second) {
            const EventRule& rule = events.rules()[index];
            auto usage = s.usage.find(rule.key);
            if (usage == s.usage.end()) return Error("Unknown event rule " + rule.key);
            if (!passes_gates(rule, usage->second, s, derived)) continue;
            if (work + rule.actions.size() > DISPATCH_BUDGET) return Error("World event dispatch budget exceeded");
            work += rule.actions.size();
            if (usage->second.count == U32_MAX) return Error("Activation counter overflow");
            journal.usage.emplace_back(usage, usage->second);
            usage->second.count += 1;
            usage->second.last = s.clock;
            if (entity) {
                Activations& a = entity_state->second.activations;
                if (a.count == U32_MAX) return Error("Entity activation counter overflow");
                journal.entities.emplace_back(entity_state, entity_state->second);
                a.count += 1;
                a.last = s.clock;
            }
            for (const Action& action : rule.actions) TRY(run_action(events, action, journal));
        }
    }
}

}  // namespace

std::string describe_event(const Event& event) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, EntityEvent>)
                return "Entity(" + std::to_string(e.id) + ", " +
                       std::string(json::Enum<EventKind>::names[static_cast<std::size_t>(e.kind)]) + ")";
            else if constexpr (std::is_same_v<E, DialogueEvent>)
                return "DialogueFinished(\"" + e.name + "\")";
            else
                return "Signal(\"" + e.name + "\")";
        },
        event);
}

std::string write_definitions_json(const EntityCatalog& catalog, const std::vector<EventRule>& rules,
                                   const PuzzleState& puzzle, const PuzzleState& derived) {
    std::string text;
    json::Writer w(text);
    w.begin_array();
    json::Codec<EntityCatalog>::write(w, catalog);
    json::Codec<std::vector<EventRule>>::write(w, rules);
    json::Codec<PuzzleState>::write(w, puzzle);
    json::Codec<PuzzleState>::write(w, derived);
    w.end_array();
    return text;
}

Result<WorldEvents> build_world_events(EntityCatalog catalog, std::vector<EventRule> rules, PuzzleState puzzle,
                                       PuzzleState derived) {
    for (const auto& [name, value] : derived) {
        if (puzzle.contains(name)) return Error("Derived facts cannot shadow puzzle state");
    }
    PuzzleState known = puzzle;
    known.insert(derived.begin(), derived.end());

    std::stable_sort(rules.begin(), rules.end(), [](const EventRule& a, const EventRule& b) { return a.key < b.key; });
    for (std::size_t i = 1; i < rules.size(); ++i) {
        if (rules[i - 1].key == rules[i].key) return Error("Duplicate event rule key");
    }
    std::set<Event> handled;
    for (const EventRule& rule : rules) handled.insert(rule.event);

    for (const EventRule& rule : rules) {
        if (!valid_event_name(rule.key) || rule.actions.size() > MAX_RULE_ACTIONS) return Error("Invalid event rule");
        TRY(validate_event(catalog, rule.event));
        TRY(validate_condition(rule.condition, catalog, known, 0));
        if (!valid_delay(rule.cooldown)) return Error("Invalid event cooldown");
        for (const Action& action : rule.actions) {
            TRY(std::visit(
                [&](const auto& a) -> Result<void> {
                    using A = std::decay_t<decltype(a)>;
                    if constexpr (std::is_same_v<A, FlagAction>) {
                        if (!declared_as<FlagValue>(puzzle, a.name)) return Error("Unknown writable flag " + a.name);
                    } else if constexpr (std::is_same_v<A, CountAction>) {
                        if (!declared_as<CountValue>(puzzle, a.name))
                            return Error("Unknown writable counter " + a.name);
                    } else if constexpr (std::is_same_v<A, EnableAction>) {
                        if (!catalog.defines(a.id)) return unknown_entity(a.id);
                    } else if constexpr (std::is_same_v<A, SendAction>) {
                        TRY(validate_event(catalog, a.event));
                        if (!handled.contains(a.event)) return no_handler(a.event);
                        if (!valid_delay(a.delay)) return Error("Invalid event delay");
                    } else {
                        TRY(validate_effect(catalog, a.effect));
                    }
                    return ok();
                },
                action));
        }
    }

    std::string signature = TRY(sha256_hex(write_definitions_json(catalog, rules, puzzle, derived)));

    WorldEvents events = Access::make();
    Snapshot& s = Access::state(events);
    s.signature = std::move(signature);
    for (const EntityDefinition& d : catalog.definitions) s.entities.emplace(d.id, State{});
    for (const EventRule& rule : rules) s.usage.emplace(rule.key, Activations{});
    s.facts = puzzle;
    Access::set_definitions(events, std::move(catalog), std::move(rules), std::move(puzzle), std::move(derived));
    return events;
}

Result<void> schedule_event(WorldEvents& events, const Event& event, double delay) {
    TRY(validate_event(events.catalog(), event));
    if (!valid_delay(delay)) return Error("Invalid event delay");
    if (!Access::listeners(events).contains(event)) return no_handler(event);
    Snapshot& s = Access::state(events);
    if (s.queue.size() >= MAX_QUEUE) return Error("World event queue is full");
    if (s.next == U64_MAX) return Error("World event sequence overflow");
    s.queue.push_back(Scheduled{event, s.clock + delay, s.next});
    s.next += 1;
    return ok();
}

Result<void> fire_event(WorldEvents& events, const Event& event, const PuzzleState& derived) {
    Snapshot& s = Access::state(events);
    Journal journal(s);
    auto result = schedule_event(events, event, 0.0).and_then([&] {
        return dispatch_due_events(events, s.clock, derived, journal);
    });
    if (!result) journal.undo(s);
    return result;
}

Result<void> advance_event_clock(WorldEvents& events, double step, const PuzzleState& derived) {
    if (!std::isfinite(step) || step < 0.0) return Error("Invalid world event time step");
    if (!inputs_match(events.derived_declarations(), derived))
        return Error("World event inputs do not match their declarations");
    if (step == 0.0) return ok();
    Snapshot& s = Access::state(events);
    const double target = s.clock + step;
    if (target > MAX_CLOCK_SECONDS) return Error("World event clock overflow");
    if (s.queue.empty()) {
        s.clock = target;
        return ok();
    }
    Journal journal(s);
    auto result = dispatch_due_events(events, target, derived, journal);
    if (!result) {
        journal.undo(s);
        return result;
    }
    s.clock = target;
    return ok();
}

bool event_would_fire(const WorldEvents& events, const Event& event, const PuzzleState& derived) {
    const Snapshot& s = events.state();
    if (const auto* e = std::get_if<EntityEvent>(&event)) {
        auto it = s.entities.find(e->id);
        if (it == s.entities.end() || !it->second.enabled) return false;
    }
    const auto& listeners = Access::listeners(events);
    auto found = listeners.find(event);
    if (found == listeners.end()) return false;
    for (const std::size_t index : found->second) {
        const EventRule& rule = events.rules()[index];
        auto usage = s.usage.find(rule.key);
        if (usage != s.usage.end() && passes_gates(rule, usage->second, s, derived)) return true;
    }
    return false;
}

Result<void> set_entity_enabled(WorldEvents& events, std::uint64_t id, bool enabled) {
    auto& entities = WorldEventsAccess::state(events).entities;
    auto it = entities.find(id);
    if (it == entities.end()) return Error("Unknown entity");
    it->second.enabled = enabled;
    return {};
}

bool reset_rule_usage(WorldEvents& events, const std::string& key) {
    auto& usage = Access::state(events).usage;
    auto it = usage.find(key);
    if (it == usage.end()) return false;
    it->second = Activations{};
    return true;
}

bool event_has_fired(const WorldEvents& events, const Event& event) {
    const auto& listeners = Access::listeners(events);
    auto found = listeners.find(event);
    if (found == listeners.end()) return false;
    const Snapshot& s = events.state();
    for (const std::size_t index : found->second) {
        auto usage = s.usage.find(events.rules()[index].key);
        if (usage != s.usage.end() && usage->second.count > 0) return true;
    }
    return false;
}

}  // namespace orr::event
