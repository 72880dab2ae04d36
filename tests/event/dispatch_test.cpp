#include "event/world_events.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "test_fixtures.hpp"

namespace orr::event::test {
namespace {

WorldEvents build(std::vector<EventRule> rules, PuzzleState puzzle = {}, PuzzleState derived = {}) {
    auto built = build_world_events(catalog_of(4), std::move(rules), std::move(puzzle), std::move(derived));
    EXPECT_TRUE(built) << built.error().full();
    return std::move(built).value();
}

Action output(std::uint64_t id) { return OutputAction{TriggerEffect{id}}; }

std::vector<Effect> triggers(std::initializer_list<std::uint64_t> ids) {
    std::vector<Effect> out;
    for (std::uint64_t id : ids) out.emplace_back(std::in_place_type<TriggerEffect>, id);
    return out;
}

void expect_error(const Result<void>& r, const std::string& message) {
    ASSERT_FALSE(r) << "expected " << message;
    EXPECT_EQ(r.error().message(), message);
}

TEST(FireEvent, OnceRuleFiresOneTimeInTheWholeLife) {
    WorldEvents e = build({make_rule("r", signal("s"), {output(1)}, always(), true)});
    ASSERT_TRUE(fire_event(e, signal("s"), NO_FACTS));
    ASSERT_TRUE(fire_event(e, signal("s"), NO_FACTS));
    EXPECT_EQ(e.state().outbox, triggers({1}));
    EXPECT_EQ(e.state().usage.at("r").count, 1u);
}

struct CooldownCase {
    double after;
    bool fires;
};

TEST(FireEvent, CooldownCountsFromTheLastFiringWithOneNanosecondTolerance) {
    const std::vector<CooldownCase> cases = {{4.9, false}, {5.0, true}, {4.9999999995, true}, {4.99999999, false}};
    for (const CooldownCase& c : cases) {
        WorldEvents e = build({make_rule("r", signal("s"), {output(1)}, always(), false, 5.0)});
        ASSERT_TRUE(advance_event_clock(e, 10.0, NO_FACTS));
        ASSERT_TRUE(fire_event(e, signal("s"), NO_FACTS));
        EXPECT_EQ(e.state().usage.at("r").last, 10.0);
        ASSERT_TRUE(advance_event_clock(e, c.after, NO_FACTS));
        ASSERT_TRUE(fire_event(e, signal("s"), NO_FACTS));
        EXPECT_EQ(e.state().usage.at("r").count, c.fires ? 2u : 1u) << c.after;
    }
}

TEST(FireEvent, ConditionReadsTheDerivedFacts) {
    const PuzzleState declared = {{"d.open", FlagValue{false}}};
    WorldEvents e = build({make_rule("r", signal("s"), {output(1)}, flag("d.open"))}, {}, declared);
    ASSERT_TRUE(fire_event(e, signal("s"), {{"d.open", FlagValue{false}}}));
    EXPECT_TRUE(e.state().outbox.empty());
    ASSERT_TRUE(fire_event(e, signal("s"), {{"d.open", FlagValue{true}}}));
    EXPECT_EQ(e.state().outbox, triggers({1}));
}

TEST(FireEvent, DisabledEntityEventIsUsedUpWithoutFiring) {
    WorldEvents e =
        build({make_rule("off", signal("off"), {EnableAction{1, false}}), make_rule("t", touch(1), {output(1)})});
    ASSERT_TRUE(fire_event(e, signal("off"), NO_FACTS));
    ASSERT_TRUE(fire_event(e, touch(1), NO_FACTS));
    EXPECT_TRUE(e.state().outbox.empty());
    EXPECT_EQ(e.state().usage.at("t").count, 0u);
    EXPECT_FALSE(event_would_fire(e, touch(1), NO_FACTS));
}

TEST(FireEvent, RulesFireInKeyOrderAndSeeEachOthersChanges) {
    const PuzzleState puzzle = {{"p.set", FlagValue{false}}};
    WorldEvents e = build({make_rule("b", touch(2), {output(2)}, flag("p.set")),
                           make_rule("a", touch(2), {FlagAction{"p.set", true}, output(1)})},
                          puzzle);
    ASSERT_TRUE(fire_event(e, touch(2), NO_FACTS));
    EXPECT_EQ(e.state().outbox, triggers({1, 2}));
    // One activation per firing rule.
    EXPECT_EQ(e.state().entities.at(2).activations.count, 2u);
    EXPECT_EQ(e.state().entities.at(2).activations.last, 0.0);
}

TEST(FireEvent, AnEntityEnabledAndSentToInOneRuleIsTakenInTheSameDispatch) {
    for (const bool send_first : {false, true}) {
        std::vector<Action> wake = {EnableAction{1, true}, SendAction{touch(1), 0.0}};
        if (send_first) std::swap(wake[0], wake[1]);
        WorldEvents e = build({make_rule("off", signal("off"), {EnableAction{1, false}}),
                               make_rule("wake", signal("wake"), wake), make_rule("t", touch(1), {output(1)})});
        ASSERT_TRUE(fire_event(e, signal("off"), NO_FACTS));
        ASSERT_TRUE(fire_event(e, signal("wake"), NO_FACTS));
        EXPECT_EQ(e.state().outbox, triggers({1})) << send_first;
    }
}

TEST(AdvanceEventClock, EqualDuesGoInScheduleOrderEarlierDuesFirst) {
    auto run = [](double first_delay, double second_delay) {
        WorldEvents e =
            build({make_rule("start", signal("start"),
                             {SendAction{signal("x1"), first_delay}, SendAction{signal("x2"), second_delay}}),
                   make_rule("x1", signal("x1"), {output(1)}), make_rule("x2", signal("x2"), {output(2)})});
        EXPECT_TRUE(fire_event(e, signal("start"), NO_FACTS));
        EXPECT_TRUE(e.state().outbox.empty());
        EXPECT_EQ(e.state().queue.size(), 2u);
        EXPECT_TRUE(advance_event_clock(e, 3.0, NO_FACTS));
        EXPECT_EQ(e.state().clock, 3.0);
        EXPECT_TRUE(e.state().queue.empty());
        return e.state().outbox;
    };
    EXPECT_EQ(run(1.0, 1.0), triggers({1, 2}));
    EXPECT_EQ(run(2.0, 1.0), triggers({2, 1}));
}

TEST(AdvanceEventClock, EventsFallDueOnlyWhenTheClockReachesThem) {
    WorldEvents e = build({make_rule("start", signal("start"), {SendAction{signal("later"), 2.0}}),
                           make_rule("later", signal("later"), {output(3)})});
    ASSERT_TRUE(fire_event(e, signal("start"), NO_FACTS));
    ASSERT_TRUE(advance_event_clock(e, 1.5, NO_FACTS));
    EXPECT_TRUE(e.state().outbox.empty());
    ASSERT_TRUE(advance_event_clock(e, 0.5, NO_FACTS));
    EXPECT_EQ(e.state().outbox, triggers({3}));
    EXPECT_EQ(e.state().usage.at("later").last, 2.0);
    EXPECT_EQ(e.take_outbox(), triggers({3}));
    EXPECT_TRUE(e.state().outbox.empty());
}

// A state with a little of everything, so a rollback has something to lose.
WorldEvents busy_engine(std::vector<EventRule> extra, PuzzleState puzzle = {}) {
    extra.push_back(make_rule("busy/start", signal("busy"),
                              {EnableAction{3, false}, SendAction{signal("busy/later"), 4.0}, output(0)}));
    extra.push_back(make_rule("busy/later", signal("busy/later"), {output(1)}));
    WorldEvents e = build(std::move(extra), std::move(puzzle));
    EXPECT_TRUE(advance_event_clock(e, 1.25, NO_FACTS));
    EXPECT_TRUE(fire_event(e, signal("busy"), NO_FACTS));
    return e;
}

struct FailingFire {
    std::string what;
    std::vector<EventRule> rules;
    PuzzleState puzzle;
    Event event;
    std::string error;
};

TEST(FireEvent, AnyFailureLeavesTheStateAsItWas) {
    std::vector<Action> big(127, FlagAction{"p.f", true});
    big.push_back(SendAction{signal("big"), 0.0});
    const std::vector<FailingFire> cases = {
        {"ping-pong cycle",
         {make_rule("ping", signal("ping"), {SendAction{signal("pong"), 0.0}}),
          make_rule("pong", signal("pong"), {FlagAction{"p.f", true}, SendAction{signal("ping"), 0.0}})},
         {{"p.f", FlagValue{false}}},
         signal("ping"),
         "World event cycle or dispatch budget exceeded"},
        {"actions pass the budget",
         {make_rule("big", signal("big"), big)},
         {{"p.f", FlagValue{false}}},
         signal("big"),
         "World event dispatch budget exceeded"},
        {"counter overflow",
         {make_rule("c", signal("c"), {CountAction{"p.c", 1}, CountAction{"p.c", 2}})},
         {{"p.c", CountValue{4294967293u}}},
         signal("c"),
         "Puzzle counter overflow"},
        {"no handler", {}, {}, signal("nobody"), "No handler registered for Signal(\"nobody\")"},
        {"unknown entity", {}, {}, touch(40), "Unknown entity 40"},
    };
    for (const FailingFire& c : cases) {
        WorldEvents e = busy_engine(c.rules, c.puzzle);
        const Snapshot before = e.snapshot();
        ASSERT_FALSE(before.queue.empty());
        ASSERT_FALSE(before.outbox.empty());
        auto r = fire_event(e, c.event, NO_FACTS);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().message(), c.error) << c.what;
        EXPECT_EQ(e.snapshot(), before) << c.what;
    }
}

TEST(FireEvent, CounterAtItsLimitStillTakesZero) {
    WorldEvents e = build({make_rule("c", signal("c"), {CountAction{"p.c", 0}})}, {{"p.c", CountValue{4294967295u}}});
    EXPECT_TRUE(fire_event(e, signal("c"), NO_FACTS));
}

TEST(ScheduleEvent, TheQueueHoldsAtMost512) {
    WorldEvents e = build({make_rule("q", signal("q"))});
    for (int i = 0; i < 512; ++i) ASSERT_TRUE(schedule_event(e, signal("q"), 10.0)) << i;
    const Snapshot before = e.snapshot();
    expect_error(schedule_event(e, signal("q"), 10.0), "World event queue is full");
    EXPECT_EQ(e.snapshot(), before);
    EXPECT_EQ(e.state().next, 512u);
}

TEST(ScheduleEvent, ChecksComeInOrder) {
    WorldEvents e = build({make_rule("q", signal("q"))});
    expect_error(schedule_event(e, touch(9), -1.0), "Unknown entity 9");
    expect_error(schedule_event(e, signal(std::string(129, 'x')), 0.0), "Invalid event name");
    expect_error(schedule_event(e, signal("nobody"), -1.0), "Invalid event delay");
    expect_error(schedule_event(e, signal("nobody"), std::numeric_limits<double>::infinity()), "Invalid event delay");
    expect_error(schedule_event(e, signal("nobody"), 1.0), "No handler registered for Signal(\"nobody\")");
    EXPECT_TRUE(e.state().queue.empty());
}

TEST(FireEvent, TheOutboxHoldsAtMost512) {
    WorldEvents e = build({make_rule("o", signal("o"), std::vector<Action>(128, output(2)))});
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(fire_event(e, signal("o"), NO_FACTS));
    ASSERT_EQ(e.state().outbox.size(), 512u);
    const Snapshot before = e.snapshot();
    expect_error(fire_event(e, signal("o"), NO_FACTS), "World event output queue is full");
    EXPECT_EQ(e.snapshot(), before);
}

TEST(WorldEventInputs, MustMatchTheirDeclarations) {
    const PuzzleState declared = {{"d.flag", FlagValue{false}}, {"d.count", CountValue{0}}};
    const std::vector<PuzzleState> wrong = {
        {{"d.flag", FlagValue{true}}},
        {{"d.flag", FlagValue{true}}, {"d.count", CountValue{1}}, {"d.more", CountValue{1}}},
        {{"d.flag", CountValue{1}}, {"d.count", CountValue{1}}},
        {{"d.flag", FlagValue{true}}, {"d.other", CountValue{1}}},
    };
    WorldEvents e = build({make_rule("r", signal("s"), {SendAction{signal("s"), 1.0}})}, {}, declared);
    ASSERT_TRUE(fire_event(e, signal("s"), {{"d.flag", FlagValue{true}}, {"d.count", CountValue{9}}}));
    for (const PuzzleState& derived : wrong) {
        const Snapshot before = e.snapshot();
        expect_error(fire_event(e, signal("s"), derived), "World event inputs do not match their declarations");
        expect_error(advance_event_clock(e, 1.0, derived), "World event inputs do not match their declarations");
        expect_error(advance_event_clock(e, 0.0, derived), "World event inputs do not match their declarations");
        EXPECT_EQ(e.snapshot(), before);
        EXPECT_TRUE(event_would_fire(e, signal("s"), derived));
    }
}

TEST(AdvanceEventClock, StepMustBeFiniteAndNotNegative) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    WorldEvents e = build({make_rule("r", signal("s"))});
    for (const double step : {-1.0, -1e-300, nan, inf, -inf}) {
        expect_error(advance_event_clock(e, step, NO_FACTS), "Invalid world event time step");
        EXPECT_EQ(e.state().clock, 0.0);
    }
    ASSERT_TRUE(advance_event_clock(e, -0.0, NO_FACTS));
    ASSERT_TRUE(schedule_event(e, signal("s"), 0.0));
    // A zero step runs nothing, even what is already due.
    ASSERT_TRUE(advance_event_clock(e, 0.0, NO_FACTS));
    EXPECT_EQ(e.state().queue.size(), 1u);
}

TEST(AdvanceEventClock, TheClockStopsAtTenBillionSeconds) {
    for (const bool pending : {false, true}) {
        WorldEvents e = build({make_rule("r", signal("s"))});
        ASSERT_TRUE(advance_event_clock(e, 1e10, NO_FACTS));
        if (pending) {
            ASSERT_TRUE(schedule_event(e, signal("s"), 5.0));
        }
        const Snapshot before = e.snapshot();
        expect_error(advance_event_clock(e, 1.0, NO_FACTS), "World event clock overflow");
        EXPECT_EQ(e.snapshot(), before);
    }
}

TEST(AdvanceEventClock, AFailingDispatchPutsTheClockBack) {
    WorldEvents e = build({make_rule("a", signal("a"), {SendAction{signal("b"), 1.0}}),
                           make_rule("b", signal("b"), {SendAction{signal("b"), 0.0}})});
    ASSERT_TRUE(fire_event(e, signal("a"), NO_FACTS));
    const Snapshot before = e.snapshot();
    expect_error(advance_event_clock(e, 2.0, NO_FACTS), "World event cycle or dispatch budget exceeded");
    EXPECT_EQ(e.snapshot(), before);
}

TEST(EventWouldFire, AnswersWithoutChangingAnything) {
    const PuzzleState puzzle = {{"p.f", FlagValue{false}}};
    WorldEvents e = build({make_rule("once", signal("once"), {}, always(), true),
                           make_rule("gated", signal("gated"), {}, flag("p.f")), make_rule("t", touch(0))},
                          puzzle);
    EXPECT_TRUE(event_would_fire(e, signal("once"), NO_FACTS));
    EXPECT_FALSE(event_would_fire(e, signal("gated"), NO_FACTS));
    EXPECT_FALSE(event_would_fire(e, signal("nobody"), NO_FACTS));
    EXPECT_FALSE(event_would_fire(e, touch(9), NO_FACTS));
    EXPECT_TRUE(event_would_fire(e, touch(0), NO_FACTS));
    EXPECT_FALSE(event_has_fired(e, signal("once")));
    ASSERT_TRUE(fire_event(e, signal("once"), NO_FACTS));
    EXPECT_FALSE(event_would_fire(e, signal("once"), NO_FACTS));
    EXPECT_TRUE(event_has_fired(e, signal("once")));
    EXPECT_FALSE(event_has_fired(e, signal("nobody")));

    // A reset usage lets the once rule fire again.
    EXPECT_TRUE(reset_rule_usage(e, "once"));
    EXPECT_FALSE(reset_rule_usage(e, "nobody"));
    EXPECT_EQ(e.state().usage.at("once"), Activations{});
    EXPECT_TRUE(event_would_fire(e, signal("once"), NO_FACTS));
}

}  // namespace
}  // namespace orr::event::test
