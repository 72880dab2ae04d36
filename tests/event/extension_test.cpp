#include "event/world_events.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "test_fixtures.hpp"

namespace orr::event::test {
namespace {

struct Definitions {
    std::vector<EventRule> rules = {
        make_rule("trigger/1", touch(1), {OutputAction{TriggerEffect{1}}, SendAction{signal("later"), 10.0}}, always(),
                  true),
        make_rule("later", signal("later"), {CountAction{"p.c", 1}}, flag("d.f"), false, 2.0),
        make_rule("relay/5", signal("relay")),
    };
    PuzzleState puzzle = {{"p.c", CountValue{0}}, {"p.f", FlagValue{false}}};
    PuzzleState derived = {{"d.f", FlagValue{false}}};
    std::uint64_t entities = 10;

    WorldEvents build() const {
        auto built = build_world_events(catalog_of(entities), rules, puzzle, derived);
        EXPECT_TRUE(built) << built.error().full();
        return std::move(built).value();
    }
};

// The old rule set after a little play: a pending event, usage, an effect.
WorldEvents played_old() {
    WorldEvents old = Definitions{}.build();
    EXPECT_TRUE(advance_event_clock(old, 1.5, {{"d.f", FlagValue{true}}}));
    EXPECT_TRUE(fire_event(old, touch(1), {{"d.f", FlagValue{true}}}));
    return old;
}

struct ExtensionCase {
    std::string what;
    std::function<void(Definitions&)> change;
    std::vector<std::string> regated;
    std::optional<std::set<std::uint64_t>> added;
    std::vector<std::string> once_relaxed;
    std::string error;  // empty: accepted
};

TEST(ExtendWorldEvents, AcceptsOnlyTheNamedKindsOfChange) {
    const std::set<std::uint64_t> seven = {7};
    const auto add_action = [](Action a, std::size_t at) {
        // The sent event gets a new rule that listens for it.
        return [a, at](Definitions& d) {
            auto& actions = d.rules[0].actions;
            actions.insert(actions.begin() + static_cast<std::ptrdiff_t>(at), a);
            d.rules.push_back(make_rule("handler/new", std::get<SendAction>(a).event));
        };
    };
    const std::vector<ExtensionCase> cases = {
        {"identical", [](Definitions&) {}, {}, std::nullopt, {}, ""},
        {"a new rule", [](Definitions& d) { d.rules.push_back(make_rule("new/1", signal("new"))); }, {}, std::nullopt,
         {}, ""},
        {"a rule removed", [](Definitions& d) { d.rules.pop_back(); }, {}, std::nullopt, {},
         "Event extension removed a rule"},
        {"cooldown changed", [](Definitions& d) { d.rules[1].cooldown = 3.0; }, {}, std::nullopt, {},
         "Event extension changed existing rule later"},
        {"event changed", [](Definitions& d) { d.rules[0].event = activate(1); }, {}, std::nullopt, {},
         "Event extension changed existing rule trigger/1"},
        {"action changed", [](Definitions& d) { d.rules[1].actions[0] = CountAction{"p.c", 2}; }, {}, std::nullopt, {},
         "Event extension changed existing rule later"},
        {"condition changed, not re-gated", [](Definitions& d) { d.rules[1].condition = always(); }, {}, std::nullopt,
         {}, "Event extension changed existing rule later"},
        {"condition changed and re-gated", [](Definitions& d) { d.rules[1].condition = always(); }, {"later"},
         std::nullopt, {}, ""},
        {"once dropped, not listed", [](Definitions& d) { d.rules[0].once = false; }, {}, std::nullopt, {},
         "Event extension changed existing rule trigger/1"},
        {"once dropped and listed", [](Definitions& d) { d.rules[0].once = false; }, {}, std::nullopt, {"trigger/1"},
         ""},
        {"once added, even when listed", [](Definitions& d) { d.rules[1].once = true; }, {}, std::nullopt, {"later"},
         "Event extension changed existing rule later"},
        {"activation of an added entity, first", add_action(SendAction{activate(7), 0.5}, 0), {}, seven, {}, ""},
        {"activation of an added entity, last", add_action(SendAction{activate(7), 0.0}, 2), {}, seven, {}, ""},
        {"activation of another entity", add_action(SendAction{activate(8), 0.0}, 1), {}, seven, {},
         "Event extension changed existing rule trigger/1"},
        {"a touch of an added entity", add_action(SendAction{touch(7), 0.0}, 1), {}, seven, {},
         "Event extension changed existing rule trigger/1"},
        {"activation without added entities", add_action(SendAction{activate(7), 0.0}, 1), {}, std::nullopt, {},
         "Event extension changed existing rule trigger/1"},
        {"an entity more", [](Definitions& d) { d.entities = 11; }, {}, std::nullopt, {},
         "Event extension changed entity/fact schema"},
        {"a puzzle value changed, no added entities", [](Definitions& d) { d.puzzle["p.c"] = CountValue{5}; }, {},
         std::nullopt, {}, "Event extension changed entity/fact schema"},
        {"a puzzle value changed with added entities", [](Definitions& d) { d.puzzle["p.c"] = CountValue{5}; }, {},
         seven, {}, ""},
        {"a puzzle variable re-kinded", [](Definitions& d) { d.puzzle["p.f"] = CountValue{0}; }, {}, seven, {},
         "Event extension changed entity/fact schema"},
        {"a puzzle variable added without added entities", [](Definitions& d) { d.puzzle["p.new"] = FlagValue{}; },
         {}, std::nullopt, {}, "Event extension changed entity/fact schema"},
        {"a derived fact added", [](Definitions& d) { d.derived["d.new"] = CountValue{0}; }, {}, std::nullopt, {}, ""},
        {"a derived value changed", [](Definitions& d) { d.derived["d.f"] = FlagValue{true}; }, {}, std::nullopt, {},
         "Event extension changed entity/fact schema"},
        {"a derived fact removed", [](Definitions& d) {
             d.derived.clear();
             d.rules[1].condition = always();
         }, {"later"}, std::nullopt, {},
         "Event extension changed entity/fact schema"},
    };
    for (const ExtensionCase& c : cases) {
        const WorldEvents old = played_old();
        Definitions changed;
        c.change(changed);
        WorldEvents next = changed.build();
        const Snapshot fresh = next.snapshot();
        auto r = extend_world_events(next, old, c.regated, c.added, c.once_relaxed);
        if (!c.error.empty()) {
            ASSERT_FALSE(r) << c.what;
            EXPECT_EQ(r.error().message(), c.error) << c.what;
            EXPECT_EQ(next.snapshot(), fresh) << c.what;
            continue;
        }
        ASSERT_TRUE(r) << c.what << ": " << r.error().full();
        const Snapshot& carried = next.state();
        const Snapshot& was = old.state();
        EXPECT_EQ(carried.signature, fresh.signature) << c.what;
        EXPECT_EQ(carried.clock, was.clock) << c.what;
        EXPECT_EQ(carried.next, was.next) << c.what;
        EXPECT_EQ(carried.queue, was.queue) << c.what;
        EXPECT_EQ(carried.outbox, was.outbox) << c.what;
        EXPECT_EQ(carried.entities, was.entities) << c.what;
        EXPECT_EQ(carried.facts, was.facts) << c.what;
        for (const auto& [key, usage] : carried.usage) {
            auto it = was.usage.find(key);
            EXPECT_EQ(usage, it == was.usage.end() ? Activations{} : it->second) << c.what << " " << key;
        }
    }
}

TEST(ExtendWorldEvents, NewPuzzleVariablesStartAtTheirDeclaredValue) {
    WorldEvents old = played_old();
    ASSERT_TRUE(fire_event(old, signal("later"), {{"d.f", FlagValue{true}}}));
    ASSERT_EQ(old.state().facts.at("p.c"), PuzzleValue{CountValue{1}});
    Definitions changed;
    changed.puzzle["p.c"] = CountValue{40};
    changed.puzzle["p.new"] = CountValue{6};
    WorldEvents next = changed.build();
    auto r = extend_world_events(next, old, {}, std::set<std::uint64_t>{}, {});
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_EQ(next.state().facts.at("p.c"), PuzzleValue{CountValue{1}});
    EXPECT_EQ(next.state().facts.at("p.new"), PuzzleValue{CountValue{6}});
}

}  // namespace
}  // namespace orr::event::test
