#include "event/records_json.hpp"

#include <utility>

#include "core/json/reader.hpp"
#include "core/json/value.hpp"

namespace orr::json {

using namespace orr::event;

void Codec<Condition>::write(Writer& w, const Condition& c) {
    auto members = [&](std::string_view name, const std::vector<Condition>& list) {
        w.begin_object();
        w.key(name);
        w.begin_array();
        for (const Condition& m : list) write(w, m);
        w.end_array();
        w.end_object();
    };
    std::visit(
        [&](const auto& node) {
            using N = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<N, AlwaysCondition>) {
                w.string("Always");
            } else if constexpr (std::is_same_v<N, FlagCondition>) {
                w.begin_object();
                w.key("Flag");
                w.string(node.name);
                w.end_object();
            } else if constexpr (std::is_same_v<N, AtLeastCondition>) {
                w.begin_object();
                w.key("AtLeast");
                w.begin_array();
                w.string(node.name);
                w.u64(node.n);
                w.end_array();
                w.end_object();
            } else if constexpr (std::is_same_v<N, EnabledCondition>) {
                w.begin_object();
                w.key("Enabled");
                w.u64(node.id);
                w.end_object();
            } else if constexpr (std::is_same_v<N, AllCondition>) {
                members("All", node.members);
            } else if constexpr (std::is_same_v<N, AnyCondition>) {
                members("Any", node.members);
            } else {
                w.begin_object();
                w.key("Not");
                write(w, node.inner());
                w.end_object();
            }
        },
        c.node);
}

Value Codec<Condition>::to_value(const Condition& c) {
    auto tagged = [](std::string name, Value content) {
        Object o;
        o.insert(std::move(name), std::move(content));
        return Value(std::move(o));
    };
    auto members = [&](const std::vector<Condition>& list) {
        Array a;
        a.reserve(list.size());
        for (const Condition& m : list) a.push_back(to_value(m));
        return Value(std::move(a));
    };
    return std::visit(
        [&](const auto& node) -> Value {
            using N = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<N, AlwaysCondition>) return Value("Always");
            else if constexpr (std::is_same_v<N, FlagCondition>) return tagged("Flag", Value(node.name));
            else if constexpr (std::is_same_v<N, AtLeastCondition>)
                return tagged("AtLeast", Value(Array{Value(node.name), Value(node.n)}));
            else if constexpr (std::is_same_v<N, EnabledCondition>) return tagged("Enabled", Value(node.id));
            else if constexpr (std::is_same_v<N, AllCondition>) return tagged("All", members(node.members));
            else if constexpr (std::is_same_v<N, AnyCondition>) return tagged("Any", members(node.members));
            else return tagged("Not", to_value(node.inner()));
        },
        c.node);
}

}  // namespace orr::json

namespace orr::event {

std::string write_event_rule_json(const EventRule& rule) { return json::write(rule); }
std::string write_event_rules_json(const std::vector<EventRule>& rules) { return json::write(rules); }
std::string write_condition_json(const Condition& condition) { return json::write(condition); }
std::string write_action_json(const Action& action) { return json::write(action); }
std::string write_effect_json(const Effect& effect) { return json::write(effect); }
std::string write_event_json(const Event& event) { return json::write(event); }
std::string write_puzzle_value_json(const PuzzleValue& value) { return json::write(value); }
std::string write_puzzle_state_json(const PuzzleState& state) { return json::write(state); }
std::string write_catalog_json(const EntityCatalog& catalog) { return json::write(catalog); }

json::Value write_rule_value(const EventRule& rule) { return json::to_value(rule); }

std::string write_snapshot_json(const Snapshot& snapshot) { return json::write(snapshot); }

Result<Snapshot> read_snapshot_json(std::string_view text) { return json::read<Snapshot>(text); }
Result<Snapshot> read_snapshot_value(const json::Value& value) { return json::read_value<Snapshot>(value); }

}  // namespace orr::event
