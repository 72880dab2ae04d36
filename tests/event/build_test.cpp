#include "event/world_events.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/digest.hpp"
#include "test_fixtures.hpp"

namespace orr::event::test {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

struct BuildCase {
    std::string what;
    std::vector<EventRule> rules;
    PuzzleState puzzle;
    PuzzleState derived;
    std::string error;  // empty: builds
};

TEST(BuildWorldEvents, EachCheckHasItsMessage) {
    const std::string name128(128, 'n');
    const std::string name129(129, 'n');
    const PuzzleState puzzle = {{"p.flag", FlagValue{false}}, {"p.count", CountValue{0}}};
    const PuzzleState derived = {{"d.flag", FlagValue{true}}, {"d.count", CountValue{1}}};
    auto one = [&](std::string what, EventRule rule, std::string error) {
        return BuildCase{std::move(what),
                         {std::move(rule), make_rule("z/handler", signal("handled"))},
                         puzzle,
                         derived,
                         std::move(error)};
    };
    auto with_action = [&](std::string what, Action action, std::string error) {
        return one(std::move(what), make_rule("a/rule", signal("go"), {std::move(action)}), std::move(error));
    };
    std::vector<BuildCase> cases = {
        {"no rules", {}, {}, {}, ""},
        {"shadowing of another kind",
         {},
         {{"x", FlagValue{false}}},
         {{"x", CountValue{0}}},
         "Derived facts cannot shadow puzzle state"},
        {"duplicate keys before any other check",
         {make_rule("b", signal("")), make_rule("a", touch(99)), make_rule("b", signal("s"))},
         {},
         {},
         "Duplicate event rule key"},
        one("empty key", make_rule("", signal("s")), "Invalid event rule"),
        one("129-byte key", make_rule(name129, signal("s")), "Invalid event rule"),
        one("128-byte key", make_rule(name128, signal("s")), ""),
        one("128 actions", make_rule("a", signal("s"), std::vector<Action>(128, FlagAction{"p.flag", true})), ""),
        one("129 actions", make_rule("a", signal("s"), std::vector<Action>(129, FlagAction{"p.flag", true})),
            "Invalid event rule"),
        one("unknown entity event", make_rule("a", touch(5)), "Unknown entity 5"),
        one("empty event name", make_rule("a", signal("")), "Invalid event name"),
        one("129-byte event name", make_rule("a", DialogueEvent{name129}), "Invalid event name"),
        one("128-byte event name", make_rule("a", DialogueEvent{name128}), ""),
        one("condition on a missing flag", make_rule("a", signal("s"), {}, flag("nobody")), "Unknown flag nobody"),
        one("condition on a derived counter", make_rule("a", signal("s"), {}, at_least("d.count", 2)), ""),
        one("condition too deep",
            make_rule("a", signal("s"), {},
                      negate(negate(negate(negate(negate(negate(negate(
                          negate(negate(negate(negate(negate(negate(negate(negate(negate(always()))))))))))))))))),
            "Activation condition is too deep"),
        one("cooldown 86400", make_rule("a", signal("s"), {}, always(), false, 86400.0), ""),
        one("cooldown above 86400", make_rule("a", signal("s"), {}, always(), false, 86400.000001),
            "Invalid event cooldown"),
        one("negative cooldown", make_rule("a", signal("s"), {}, always(), false, -1.0), "Invalid event cooldown"),
        one("NaN cooldown", make_rule("a", signal("s"), {}, always(), false, NaN), "Invalid event cooldown"),
        one("infinite cooldown", make_rule("a", signal("s"), {}, always(), false, INF), "Invalid event cooldown"),
        with_action("flag on a derived fact", FlagAction{"d.flag", true}, "Unknown writable flag d.flag"),
        with_action("flag on a counter", FlagAction{"p.count", true}, "Unknown writable flag p.count"),
        with_action("count on a derived fact", CountAction{"d.count", 1}, "Unknown writable counter d.count"),
        with_action("count on a flag", CountAction{"p.flag", 1}, "Unknown writable counter p.flag"),
        with_action("enable an unknown entity", EnableAction{9, true}, "Unknown entity 9"),
        with_action("send to an unknown entity", SendAction{touch(9), 0.0}, "Unknown entity 9"),
        with_action("send an empty name", SendAction{signal(""), 0.0}, "Invalid event name"),
        with_action("send without a handler", SendAction{signal("nobody"), 0.0},
                    "No handler registered for Signal(\"nobody\")"),
        with_action("send to an entity without a handler", SendAction{touch(1), 0.0},
                    "No handler registered for Entity(1, Touch)"),
        with_action("send a dialogue without a handler", SendAction{DialogueEvent{"d"}, 0.0},
                    "No handler registered for DialogueFinished(\"d\")"),
        with_action("send delay 86400", SendAction{signal("handled"), 86400.0}, ""),
        with_action("send negative delay", SendAction{signal("handled"), -0.5}, "Invalid event delay"),
        with_action("send NaN delay", SendAction{signal("handled"), NaN}, "Invalid event delay"),
        with_action("send above 86400", SendAction{signal("handled"), 86400.000001}, "Invalid event delay"),
        with_action("send to itself", SendAction{signal("go"), 0.0}, ""),
        with_action("empty dialogue output", OutputAction{DialogueEffect{""}}, "Invalid dialogue event"),
        with_action("long dialogue output", OutputAction{DialogueEffect{name129}}, "Invalid dialogue event"),
        with_action("trigger output", OutputAction{TriggerEffect{4}}, "Unknown entity 4"),
        with_action("activate output", OutputAction{ActivateEffect{5}}, "Unknown entity 5"),
        with_action("door output", OutputAction{DoorEffect{6, true, true}}, "Unknown entity 6"),
        with_action("door output of a known door", OutputAction{DoorEffect{2, true, true}}, ""),
    };
    for (BuildCase& c : cases) {
        auto built = build_world_events(catalog_of(3), c.rules, c.puzzle, c.derived);
        if (c.error.empty()) {
            EXPECT_TRUE(built) << c.what << ": " << built.error().full();
        } else {
            ASSERT_FALSE(built) << c.what;
            EXPECT_EQ(built.error().message(), c.error) << c.what;
        }
    }
}

TEST(BuildWorldEvents, InitialStateAndDefinitions) {
    const PuzzleState puzzle = {{"p.count", CountValue{4}}};
    auto built = build_world_events(catalog_of(3), {make_rule("b", signal("s")), make_rule("a", touch(1))}, puzzle,
                                    {{"d.flag", FlagValue{false}}});
    ASSERT_TRUE(built) << built.error().full();
    const Snapshot& s = built->state();
    EXPECT_EQ(s.entities.size(), 3u);
    for (const auto& [id, state] : s.entities) EXPECT_EQ(state, State{}) << id;
    ASSERT_EQ(built->rules().size(), 2u);
    EXPECT_EQ(built->rules()[0].key, "a");
    EXPECT_EQ(s.usage.size(), 2u);
    EXPECT_EQ(s.usage.at("b"), Activations{});
    EXPECT_EQ(s.facts, puzzle);
    EXPECT_EQ(built->puzzle_declarations(), puzzle);
    EXPECT_EQ(s.clock, 0.0);
    EXPECT_EQ(s.next, 0u);
    EXPECT_TRUE(s.queue.empty());
    EXPECT_TRUE(s.outbox.empty());
    EXPECT_EQ(s.signature.size(), 64u);
}

struct Definitions {
    EntityCatalog catalog = catalog_of(1);
    std::vector<EventRule> rules = {
        make_rule("door/0", activate(0), {OutputAction{DoorEffect{0, true, false}}}),
    };
    PuzzleState puzzle = {{"gym.done", FlagValue{false}}};
    PuzzleState derived = {{"story.seen", CountValue{0}}};

    std::string signature() const {
        auto built = build_world_events(catalog, rules, puzzle, derived);
        return built ? built->signature() : "error: " + built.error().full();
    }
};

// The text and its digest are fixed: a save written by one build restores
// only in a build that writes the same bytes.
TEST(DefinitionSignature, TextAndDigestArePinned) {
    const Definitions d;
    const std::string text = write_definitions_json(d.catalog, d.rules, d.puzzle, d.derived);
    EXPECT_EQ(
        text,
        R"([{"definitions":[{"id":0,"class":"trigger_multiple","names":["e0"],"model":"*1"}],"names":{"e0":[0]}},)"
        R"([{"key":"door/0","event":{"Entity":[0,"Activate"]},"condition":"Always","once":false,"cooldown":0.0,)"
        R"("actions":[{"Output":{"Door":{"id":0,"open":true,"locked":false}}}]}],)"
        R"({"gym.done":{"Flag":false}},{"story.seen":{"Count":0}}])");
    EXPECT_EQ(d.signature(), "3125eaf66ce11ef689d1304f3bb018020d212bae309fdf382fa94061661136b1");
    // The same text with the cooldown written "0", or with two fields of the
    // rule swapped, has another digest.
    EXPECT_NE(d.signature(), "6edb84b917177d0a883058589c25c06a8a8bcf4041dbcb9fefe0093b147a5f19");
    std::string swapped = text;
    const std::string once_cooldown = R"("once":false,"cooldown":0.0)";
    swapped.replace(swapped.find(once_cooldown), once_cooldown.size(), R"("cooldown":0.0,"once":false)");
    auto swapped_hex = sha256_hex(swapped);
    ASSERT_TRUE(swapped_hex);
    EXPECT_NE(*swapped_hex, d.signature());
}

TEST(DefinitionSignature, SameDefinitionsSameSignatureAnyChangeAnother) {
    const Definitions base;
    EXPECT_EQ(base.signature(), Definitions{}.signature());

    Definitions reordered;
    reordered.rules.push_back(make_rule("a/first", signal("s")));
    Definitions appended = reordered;
    std::swap(reordered.rules[0], reordered.rules[1]);
    EXPECT_EQ(reordered.signature(), appended.signature());

    std::vector<Definitions> changed(7);
    changed[0].rules[0].cooldown = 1.0;
    changed[1].rules[0].once = true;
    changed[2].rules[0].condition = negate(negate(always()));
    changed[3].catalog.definitions[0].model = "*2";
    changed[4].puzzle["gym.done"] = FlagValue{true};
    changed[5].derived["story.seen"] = CountValue{1};
    changed[6].catalog.names["other"] = {0};
    for (std::size_t i = 0; i < changed.size(); ++i) EXPECT_NE(changed[i].signature(), base.signature()) << i;
}

}  // namespace
}  // namespace orr::event::test
