// Evaluating a condition when an event arrives, and checking a condition
// tree when a rule set is built.
#pragma once

#include <cstdint>
#include <map>

#include "core/error.hpp"
#include "event/records.hpp"

namespace orr::event {

using EntityStates = std::map<std::uint64_t, State>;

// A fact is looked up among the puzzle variables first, then among the
// derived facts; a missing name is false, as is a fact of the other kind.
bool condition_holds(const Condition& condition, const PuzzleState& puzzle, const PuzzleState& derived,
                     const EntityStates& entities);
// The same over one fact map; `Enabled` is always false here.
bool condition_holds_on_facts(const Condition& condition, const PuzzleState& facts);

// `known` holds the puzzle variables and the derived facts together. At most
// 16 levels (the root at depth `depth`) and 64 members per `All` or `Any`.
Result<void> validate_condition(const Condition& condition, const EntityCatalog& catalog, const PuzzleState& known,
                                std::size_t depth = 0);

}  // namespace orr::event
