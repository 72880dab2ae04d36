#include "event/conditions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_fixtures.hpp"

namespace orr::event::test {
namespace {

struct HoldsCase {
    std::string what;
    Condition condition;
    bool expected;
};

TEST(ConditionHolds, EveryVariant) {
    const PuzzleState puzzle = {{"p.flag_on", FlagValue{true}},
                                {"p.flag_off", FlagValue{false}},
                                {"p.count", CountValue{3}},
                                {"p.zero", CountValue{0}},
                                // Held as a counter here, as a set flag in the derived facts.
                                {"p.both", CountValue{5}}};
    const PuzzleState derived = {{"d.flag", FlagValue{true}}, {"d.count", CountValue{7}}, {"p.both", FlagValue{true}}};
    const EntityStates entities = {{0, State{true, {}}}, {1, State{false, {}}}};
    const std::vector<HoldsCase> cases = {
        {"always", always(), true},
        {"set flag", flag("p.flag_on"), true},
        {"clear flag", flag("p.flag_off"), false},
        {"flag on a counter", flag("p.count"), false},
        {"derived flag", flag("d.flag"), true},
        {"missing flag", flag("nobody"), false},
        {"puzzle counter shadows a derived flag", flag("p.both"), false},
        {"counter at bound", at_least("p.count", 3), true},
        {"counter below bound", at_least("p.count", 4), false},
        {"zero bound on a zero counter", at_least("p.zero", 0), true},
        {"zero bound on a flag", at_least("p.flag_on", 0), false},
        {"derived counter", at_least("d.count", 7), true},
        {"missing counter", at_least("nobody", 0), false},
        {"enabled entity", enabled(0), true},
        {"disabled entity", enabled(1), false},
        {"entity without state", enabled(9), false},
        {"empty all", all({}), true},
        {"all true", all({always(), flag("p.flag_on")}), true},
        {"all with a false", all({always(), flag("p.flag_off")}), false},
        {"empty any", any({}), false},
        {"any with a true", any({flag("p.flag_off"), enabled(0)}), true},
        {"any all false", any({flag("p.flag_off"), enabled(1)}), false},
        {"not", negate(always()), false},
        {"not not", negate(negate(always())), true},
    };
    for (const HoldsCase& c : cases)
        EXPECT_EQ(condition_holds(c.condition, puzzle, derived, entities), c.expected) << c.what;
}

TEST(ConditionHolds, OnOneFactMapEnabledIsFalse) {
    const PuzzleState facts = {{"f", FlagValue{true}}, {"c", CountValue{2}}};
    EXPECT_TRUE(condition_holds_on_facts(flag("f"), facts));
    EXPECT_TRUE(condition_holds_on_facts(at_least("c", 2), facts));
    EXPECT_FALSE(condition_holds_on_facts(enabled(0), facts));
    EXPECT_TRUE(condition_holds_on_facts(negate(enabled(0)), facts));
}

Condition nested_not(std::size_t levels) {
    Condition c = always();
    for (std::size_t i = 0; i < levels; ++i) c = negate(std::move(c));
    return c;
}

Condition nested_all(std::size_t levels, bool as_any) {
    Condition c = always();
    for (std::size_t i = 0; i < levels; ++i) c = as_any ? any({std::move(c)}) : all({std::move(c)});
    return c;
}

struct ValidateCase {
    std::string what;
    Condition condition;
    std::string error;  // empty: passes
};

TEST(ValidateCondition, EveryVariantAndTheLimits) {
    const EntityCatalog catalog = catalog_of(3);
    const PuzzleState known = {{"f", FlagValue{false}}, {"c", CountValue{0}}};
    std::vector<ValidateCase> cases = {
        {"always", always(), ""},
        {"flag", flag("f"), ""},
        {"flag on a counter", flag("c"), "Unknown flag c"},
        {"unknown flag", flag("x"), "Unknown flag x"},
        {"counter", at_least("c", 1), ""},
        {"counter on a flag", at_least("f", 1), "Unknown counter f"},
        {"enabled", enabled(2), ""},
        {"enabled beyond the catalogue", enabled(3), "Unknown entity 3"},
        {"15 nested Not", nested_not(15), ""},
        {"16 nested Not", nested_not(16), "Activation condition is too deep"},
        {"15 nested All", nested_all(15, false), ""},
        {"16 nested All", nested_all(16, false), "Activation condition is too deep"},
        {"16 nested Any", nested_all(16, true), "Activation condition is too deep"},
        {"first error wins", all({flag("x"), at_least("y", 1)}), "Unknown flag x"},
    };
    cases.push_back({"64 members", all(std::vector<Condition>(64, always())), ""});
    cases.push_back({"65 members", all(std::vector<Condition>(65, always())), "Too many conditions"});
    cases.push_back({"65 members of Any", any(std::vector<Condition>(65, always())), "Too many conditions"});
    for (const ValidateCase& c : cases) {
        auto r = validate_condition(c.condition, catalog, known);
        if (c.error.empty()) {
            EXPECT_TRUE(r) << c.what << ": " << r.error().full();
        } else {
            ASSERT_FALSE(r) << c.what;
            EXPECT_EQ(r.error().message(), c.error) << c.what;
        }
    }
}

TEST(ValidateCondition, AnEntryThatCarriesAnotherIdIsNotDefined) {
    EntityCatalog catalog = catalog_of(3);
    catalog.definitions[1].id = 7;
    auto r = validate_condition(enabled(1), catalog, {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Unknown entity 1");
}

}  // namespace
}  // namespace orr::event::test
