#include <algorithm>

#include "event/records_json.hpp"
#include "event/world_events.hpp"
#include "event/world_events_access.hpp"

namespace orr::event {

namespace {

bool listed(const std::vector<std::string>& keys, const std::string& key) {
    return std::ranges::find(keys, key) != keys.end();
}

Error schema_changed() { return Error("Event extension changed entity/fact schema"); }

bool added_activation(const Action& action, const std::set<std::uint64_t>& added) {
    const auto* send = std::get_if<SendAction>(&action);
    if (!send) return false;
    const auto* entity = std::get_if<EntityEvent>(&send->event);
    return entity && entity->kind == EventKind::Activate && added.contains(entity->id);
}

bool same_action(const Action& a, const Action& b) { return json::to_value(a) == json::to_value(b); }

}  // namespace

Result<void> extend_world_events(WorldEvents& next, const WorldEvents& old,
                                 const std::vector<std::string>& regated_keys,
                                 const std::optional<std::set<std::uint64_t>>& added_entities,
                                 const std::vector<std::string>& once_relaxed_keys) {
    if (!same_entity_ids(old.state().entities, next.state().entities)) return schema_changed();

    const PuzzleState& old_puzzle = old.puzzle_declarations();
    const PuzzleState& new_puzzle = next.puzzle_declarations();
    if (!added_entities) {
        if (old_puzzle != new_puzzle) return schema_changed();
    } else {
        for (const auto& [name, value] : old_puzzle) {
            auto it = new_puzzle.find(name);
            if (it == new_puzzle.end() || !same_kind(it->second, value)) return schema_changed();
        }
    }
    for (const auto& [name, value] : old.derived_declarations()) {
        auto it = next.derived_declarations().find(name);
        if (it == next.derived_declarations().end() || !(it->second == value)) return schema_changed();
    }

    for (const EventRule& old_rule : old.rules()) {
        auto found = std::ranges::lower_bound(next.rules(), old_rule.key, {}, &EventRule::key);
        if (found == next.rules().end() || found->key != old_rule.key) return Error("Event extension removed a rule");
        EventRule copy = *found;
        if (listed(regated_keys, copy.key)) copy.condition = old_rule.condition;
        if (listed(once_relaxed_keys, copy.key) && old_rule.once && !copy.once) copy.once = true;
        if (added_entities) {
            std::vector<Action> kept;
            std::size_t cursor = 0;
            for (Action& action : copy.actions) {
                if (cursor < old_rule.actions.size() && same_action(action, old_rule.actions[cursor])) {
                    ++cursor;
                    kept.push_back(std::move(action));
                } else if (!added_activation(action, *added_entities)) {
                    kept.push_back(std::move(action));
                }
            }
            copy.actions = std::move(kept);
        }
        if (write_rule_value(copy) != write_rule_value(old_rule))
            return Error("Event extension changed existing rule " + old_rule.key);
    }

    Snapshot carried = old.state();
    carried.signature = next.signature();
    if (added_entities) {
        for (const auto& [name, value] : new_puzzle) carried.facts.try_emplace(name, value);
    }
    for (const EventRule& rule : next.rules()) carried.usage.try_emplace(rule.key, Activations{});
    return restore_world_events(next, carried);
}

}  // namespace orr::event
