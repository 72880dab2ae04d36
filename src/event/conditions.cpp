#include "event/conditions.hpp"

#include <string>

namespace orr::event {

namespace {

const PuzzleValue* look_up(const std::string& name, const PuzzleState& puzzle, const PuzzleState* derived) {
    if (auto it = puzzle.find(name); it != puzzle.end()) return &it->second;
    if (derived) {
        if (auto it = derived->find(name); it != derived->end()) return &it->second;
    }
    return nullptr;
}

bool holds(const Condition& condition, const PuzzleState& puzzle, const PuzzleState* derived,
           const EntityStates* entities) {
    return std::visit(
        [&](const auto& node) -> bool {
            using N = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<N, AlwaysCondition>) {
                return true;
            } else if constexpr (std::is_same_v<N, FlagCondition>) {
                const PuzzleValue* v = look_up(node.name, puzzle, derived);
                const auto* f = v ? std::get_if<FlagValue>(v) : nullptr;
                return f && f->value;
            } else if constexpr (std::is_same_v<N, AtLeastCondition>) {
                const PuzzleValue* v = look_up(node.name, puzzle, derived);
                const auto* c = v ? std::get_if<CountValue>(v) : nullptr;
                return c && c->value >= node.n;
            } else if constexpr (std::is_same_v<N, EnabledCondition>) {
                if (!entities) return false;
                auto it = entities->find(node.id);
                return it != entities->end() && it->second.enabled;
            } else if constexpr (std::is_same_v<N, AllCondition>) {
                for (const Condition& m : node.members) {
                    if (!holds(m, puzzle, derived, entities)) return false;
                }
                return true;
            } else if constexpr (std::is_same_v<N, AnyCondition>) {
                for (const Condition& m : node.members) {
                    if (holds(m, puzzle, derived, entities)) return true;
                }
                return false;
            } else {
                return !holds(node.inner(), puzzle, derived, entities);
            }
        },
        condition.node);
}

}  // namespace

bool condition_holds(const Condition& condition, const PuzzleState& puzzle, const PuzzleState& derived,
                     const EntityStates& entities) {
    return holds(condition, puzzle, &derived, &entities);
}

bool condition_holds_on_facts(const Condition& condition, const PuzzleState& facts) {
    return holds(condition, facts, nullptr, nullptr);
}

Result<void> validate_condition(const Condition& condition, const EntityCatalog& catalog, const PuzzleState& known,
                                std::size_t depth) {
    if (depth >= MAX_CONDITION_DEPTH) return Error("Activation condition is too deep");
    return std::visit(
        [&](const auto& node) -> Result<void> {
            using N = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<N, FlagCondition>) {
                if (!declared_as<FlagValue>(known, node.name)) return Error("Unknown flag " + node.name);
            } else if constexpr (std::is_same_v<N, AtLeastCondition>) {
                if (!declared_as<CountValue>(known, node.name)) return Error("Unknown counter " + node.name);
            } else if constexpr (std::is_same_v<N, EnabledCondition>) {
                if (!catalog.defines(node.id)) return Error("Unknown entity " + std::to_string(node.id));
            } else if constexpr (std::is_same_v<N, AllCondition> || std::is_same_v<N, AnyCondition>) {
                if (node.members.size() > MAX_CONDITION_MEMBERS) return Error("Too many conditions");
                for (const Condition& m : node.members) TRY(validate_condition(m, catalog, known, depth + 1));
            } else if constexpr (std::is_same_v<N, NotCondition>) {
                return validate_condition(node.inner(), catalog, known, depth + 1);
            }
            return ok();
        },
        condition.node);
}

}  // namespace orr::event
