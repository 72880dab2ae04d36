#include "interaction/world_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/world_firing.hpp"
#include "test_controller.hpp"
#include "world_maps.hpp"

namespace orr::interaction {
namespace {

using event::EventKind;

// A controller of map "m" whose answers each test sets.
class Level : public test::TestController<Level> {
public:

    event::PuzzleState progress_facts() const override { return facts; }
    event::PuzzleState extra_facts() const override { return puzzle; }
    bool condition_met(std::string_view name) const override { return name == claimed; }
    std::optional<event::Condition> trigger_condition(const TriggerView& view) const override {
        if (view.kind_text == gated_thread) return event::flag("m.open");
        return std::nullopt;
    }
    std::vector<event::EventRule> extra_rules(const BspMap&, const event::EntityCatalog&,
                                              const std::set<std::uint64_t>&,
                                              std::span<const TriggerView> views) const override {
        seen_views = views.size();
        return rules;
    }
    std::optional<InteractionOutcome> on_level_change(std::string_view map, std::optional<std::string_view>) override {
        if (map != intercept) return std::nullopt;
        InteractionOutcome outcome;
        outcome.message = "not yet";
        return outcome;
    }

    event::PuzzleState facts;
    event::PuzzleState puzzle;
    std::string claimed;
    std::string gated_thread = "-";
    std::string intercept = "-";
    std::vector<event::EventRule> rules;
    mutable std::size_t seen_views = 0;
};

std::vector<MapEntity> sample_entities() {
    return {
        {{"classname", "worldspawn"}},
        {{"classname", "func_rotatingdoor"}, {"model", "*1"}, {"targetname", "door"}},
        {{"classname", "trigger_relay"}, {"targetname", "r"}, {"target", "door"}},
        {{"classname", "trigger_relay"}, {"targetname", "r2"}, {"target", "r"}},
        {{"classname", "trigger_multiple"}, {"model", "*2"}, {"thread", "hint"}, {"target", "r2"}},
        {{"classname", "trigger_once"}, {"model", "*3"}, {"target", "r"}},
        {{"classname", "trigger_multiple"}, {"model", "*1"}, {"thread", "shoot"}, {"health", "5"}},
        {{"classname", "trigger_relay"}, {"targetname", "r3"}, {"thread", "x"}},
        {{"classname", "trigger_hurt"}, {"model", "*2"}, {"damage", "7"}},
        {{"classname", "trigger_changelevel"}, {"model", "*2"}, {"map", "demo2$at_start"}},
        {{"classname", "trigger_teleport"}, {"model", "*2"}, {"target", "dest"}},
        {{"classname", "func_teleportdest"}, {"targetname", "dest"}, {"origin", "0 0 8"}, {"angle", "90"}},
        {{"classname", "trigger_relay"}, {"targetname", "gate_push"}},
    };
}

const event::EventRule& rule(const World& world, std::string_view key) {
    for (const event::EventRule& r : world.events.rules()) {
        if (r.key == key) return r;
    }
    ADD_FAILURE() << "no rule " << key;
    static const event::EventRule none;
    return none;
}

event::Action send(std::uint64_t id) { return event::SendAction{event::EntityEvent{id, EventKind::Activate}, 0.0}; }
event::Action output_trigger(std::uint64_t id) { return event::OutputAction{event::TriggerEffect{id}}; }

class Rules : public ::testing::Test {
protected:
    void enter(std::string map = "m") {
        world.map = std::move(map);
        auto installed = install_world_events(world, bsp);
        ASSERT_TRUE(installed.has_value()) << installed.error().full();
    }
    Level& level() {
        if (world.controllers.empty()) {
            ControllerEntry entry;
            entry.map = "m";
            entry.controller = std::make_unique<Level>();
            world.controllers.push_back(std::move(entry));
        }
        return static_cast<Level&>(*world.controllers[0].controller);
    }
    BspMap bsp = map_with(sample_entities());
    World world = build(sample_entities());
};

TEST_F(Rules, DoorsRelaysAndVolumesWithoutControllers) {
    std::vector<std::string> keys;
    for (const event::EventRule& r : world.events.rules()) keys.push_back(r.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"door/1", "relay/12", "relay/2", "relay/3", "trigger/10", "trigger/4",
                                              "trigger/5", "trigger/6", "trigger/8", "trigger/9", "use/1"}));
    EXPECT_EQ(rule(world, "door/1").actions,
              (std::vector<event::Action>{event::OutputAction{event::DoorEffect{1, true, false}}}));
    EXPECT_EQ(rule(world, "use/1").event, event::Event(event::EntityEvent{1, EventKind::Use}));
    EXPECT_TRUE(rule(world, "use/1").actions.empty());
    // The relay's target is a door, not a known event entity.
    EXPECT_TRUE(rule(world, "relay/2").actions.empty());
    EXPECT_EQ(rule(world, "relay/3").actions, std::vector<event::Action>{send(2)});
    // A thread volume with a target activates it first, then reports itself.
    EXPECT_EQ(rule(world, "trigger/4").actions, (std::vector<event::Action>{send(3), output_trigger(4)}));
    EXPECT_EQ(rule(world, "trigger/4").condition, event::all({event::enabled(4), event::always()}));
    EXPECT_FALSE(rule(world, "trigger/4").once);
    EXPECT_EQ(rule(world, "trigger/5").actions, (std::vector<event::Action>{send(2), output_trigger(5)}));
    EXPECT_TRUE(rule(world, "trigger/5").once);
    // Shootable: once, unless a controller claims its thread.
    EXPECT_TRUE(rule(world, "trigger/6").once);
    EXPECT_FALSE(rule(world, "trigger/8").once);
    EXPECT_TRUE(world.events.puzzle_declarations().empty());
}

TEST_F(Rules, ControllersClaimThreadsGateVolumesAndAddRules) {
    level().claimed = "shoot";
    level().gated_thread = "hint";
    level().facts = {{"m.open", event::FlagValue{false}}};
    level().puzzle = {{"m.count", event::CountValue{2}}};
    level().rules = {{"m/extra", event::SignalEvent{"m.go"}, event::always(), false, 0.0, {}}};
    enter();
    EXPECT_FALSE(rule(world, "trigger/6").once);
    EXPECT_EQ(rule(world, "trigger/4").condition, event::all({event::enabled(4), event::flag("m.open")}));
    EXPECT_EQ(rule(world, "m/extra").event, event::Event(event::SignalEvent{"m.go"}));
    EXPECT_EQ(level().seen_views, world.triggers.size());
    EXPECT_EQ(world.events.puzzle_declarations(), (event::PuzzleState{{"m.count", event::CountValue{2}}}));
}

TEST_F(Rules, ControllerNamesMustStartWithTheirMap) {
    const struct {
        std::string what;
        event::PuzzleState facts;
        event::PuzzleState puzzle;
        std::string rule_key;
        std::optional<std::string> error;
    } cases[] = {
        {"fact is the map name", {{"m", event::FlagValue{}}}, {}, "m/a", "Fact m of m must start with m."},
        {"fact with only the point", {{"m.", event::FlagValue{}}}, {}, "m/a", "Fact m. of m must start with m."},
        {"puzzle of another map", {}, {{"n.x", event::FlagValue{}}}, "m/a", "Fact n.x of m must start with m."},
        {"rule with a point", {}, {}, "m.a", "Rule m.a of m must start with m/"},
        {"rule of the map alone", {}, {}, "m/", "Rule m/ of m must start with m/"},
        {"good names", {{"m.x", event::FlagValue{}}}, {{"m.y", event::CountValue{}}}, "m/a", std::nullopt},
    };
    for (const auto& c : cases) {
        level().facts = c.facts;
        level().puzzle = c.puzzle;
        level().rules = {{c.rule_key, event::SignalEvent{"m.go"}, event::always(), false, 0.0, {}}};
        const std::string before = world.events.signature();
        auto installed = install_world_events(world, bsp);
        if (!c.error) {
            EXPECT_TRUE(installed.has_value()) << c.what;
            continue;
        }
        ASSERT_FALSE(installed.has_value()) << c.what;
        EXPECT_EQ(installed.error().message(), *c.error) << c.what;
        EXPECT_EQ(world.events.signature(), before) << c.what;  // the old runtime stays
    }
}

TEST_F(Rules, PushTriggersOfTheMapStartDisabled) {
    enter("grounds1");
    EXPECT_FALSE(world.events.state().entities.at(12).enabled);
    enter("tower1");
    EXPECT_TRUE(world.events.state().entities.at(12).enabled);
}

TEST_F(Rules, InstallingTwiceGivesTheSameSignature) {
    enter();
    const std::string first = world.events.signature();
    enter();
    EXPECT_EQ(world.events.signature(), first);
}

TEST_F(Rules, FiringAVolumeCarriesOutItsKind) {
    const struct {
        std::uint64_t entity;
        InteractionOutcome want;
    } cases[] = {
        {8, {.damage = 7.0f}},
        {9, {.level_change = LevelChange{"demo2", "at_start"}}},
        {10, {.teleport = Teleport{Vec3(0.0f, 0.0f, 8.0f), 1.5707963f}}},
        {4, {}},  // a thread no controller runs stays pending
    };
    for (const auto& c : cases) {
        const std::uint64_t touched = world.touched;
        EXPECT_EQ(fire_world_event(world, event::EntityEvent{c.entity, EventKind::Activate}), c.want) << c.entity;
        EXPECT_GT(world.touched, touched) << c.entity;
    }
}

TEST_F(Rules, AControllerMayTakeOverALevelChange) {
    level().intercept = "demo2";
    enter();
    const InteractionOutcome outcome = fire_world_event(world, event::EntityEvent{9, EventKind::Activate});
    EXPECT_EQ(outcome.level_change, std::nullopt);
    EXPECT_EQ(outcome.message, "not yet");
}

TEST_F(Rules, OnceVolumesFireOnceAndActivationIsRecorded) {
    const event::Event touch{event::EntityEvent{5, EventKind::Activate}};
    EXPECT_FALSE(event_has_activated(world.events, touch));
    fire_world_event(world, touch);
    EXPECT_TRUE(world.triggers[1].fired);
    EXPECT_TRUE(event_has_activated(world.events, touch));
    EXPECT_FALSE(event_has_activated(world.events, event::EntityEvent{5, EventKind::Touch}));
}

TEST_F(Rules, DoorActivationOpensTheDoor) {
    fire_world_event(world, event::EntityEvent{1, EventKind::Activate});
    EXPECT_EQ(world.doors[0].target, 90.0f);
}

TEST_F(Rules, RejectedEventsReportAndChangeNothing) {
    const event::Snapshot before = world.events.snapshot();
    const InteractionOutcome outcome = fire_world_event(world, event::SignalEvent{"nobody.listens"});
    ASSERT_TRUE(outcome.message);
    EXPECT_TRUE(outcome.message->starts_with("World event failed: No handler registered for ")) << *outcome.message;
    EXPECT_EQ(world.events.snapshot(), before);
    EXPECT_EQ(fire_world_event(world, event::EntityEvent{999, EventKind::Activate}).message,
              "World event failed: Unknown entity 999");
}

TEST_F(Rules, AdvancingTheClockWithNothingDue) {
    EXPECT_EQ(advance_world_events(world, 0.5f), InteractionOutcome{});
    EXPECT_DOUBLE_EQ(world.events.state().clock, 0.5);
}

}  // namespace
}  // namespace orr::interaction
