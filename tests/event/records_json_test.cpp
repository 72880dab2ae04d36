#include "event/records_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "test_fixtures.hpp"

namespace orr::event::test {
namespace {

TEST(WorldEventText, DoorRuleIsWrittenAsOneExactLine) {
    const EventRule door{"door/12", EntityEvent{12, EventKind::Activate},       always(), false,
                         0.0,       {OutputAction{DoorEffect{12, true, false}}}};
    EXPECT_EQ(write_event_rule_json(door),
              R"({"key":"door/12","event":{"Entity":[12,"Activate"]},"condition":"Always","once":false,)"
              R"("cooldown":0.0,"actions":[{"Output":{"Door":{"id":12,"open":true,"locked":false}}}]})");
}

struct DelayCase {
    double delay;
    std::string text;
};

TEST(WorldEventText, SecondsAlwaysCarryAFractionOrAnExponent) {
    const std::vector<DelayCase> cases = {
        {0.0, "0.0"},
        {3.0, "3.0"},
        {0.5, "0.5"},
        {1e21, "1e21"},
        {86400.0, "86400.0"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const DelayCase& c : cases) {
        const Action send = SendAction{SignalEvent{"s"}, c.delay};
        EXPECT_EQ(write_action_json(send), R"({"Send":{"event":{"Signal":"s"},"delay":)" + c.text + "}}") << c.text;
    }
}

struct TextCase {
    std::string written;
    std::string expected;
};

TEST(WorldEventText, EveryVariantHasItsTaggedForm) {
    const std::vector<TextCase> cases = {
        {write_event_json(EntityEvent{7, EventKind::Shot}), R"({"Entity":[7,"Shot"]})"},
        {write_event_json(EntityEvent{7, EventKind::Touch}), R"({"Entity":[7,"Touch"]})"},
        {write_event_json(EntityEvent{7, EventKind::Use}), R"({"Entity":[7,"Use"]})"},
        {write_event_json(DialogueEvent{"intro"}), R"({"DialogueFinished":"intro"})"},
        {write_event_json(SignalEvent{"gym.open"}), R"({"Signal":"gym.open"})"},
        {write_condition_json(always()), R"("Always")"},
        {write_condition_json(flag("quest.final_dialogue")), R"({"Flag":"quest.final_dialogue"})"},
        {write_condition_json(at_least("gym.lever_uses", 3)), R"({"AtLeast":["gym.lever_uses",3]})"},
        {write_condition_json(enabled(18446744073709551615ull)), R"({"Enabled":18446744073709551615})"},
        {write_condition_json(all({})), R"({"All":[]})"},
        {write_condition_json(any({flag("a"), negate(enabled(2))})), R"({"Any":[{"Flag":"a"},{"Not":{"Enabled":2}}]})"},
        {write_effect_json(TriggerEffect{4}), R"({"Trigger":4})"},
        {write_effect_json(ActivateEffect{5}), R"({"Activate":5})"},
        {write_effect_json(DialogueEffect{"a\"b"}), R"({"DialogueFinished":"a\"b"})"},
        {write_action_json(FlagAction{"gym.done", true}), R"({"Flag":["gym.done",true]})"},
        {write_action_json(CountAction{"gym.uses", 4294967295u}), R"({"Count":["gym.uses",4294967295]})"},
        {write_action_json(EnableAction{3, false}), R"({"Enable":[3,false]})"},
        {write_action_json(OutputAction{TriggerEffect{9}}), R"({"Output":{"Trigger":9}})"},
        {write_puzzle_value_json(FlagValue{false}), R"({"Flag":false})"},
        {write_puzzle_value_json(CountValue{12}), R"({"Count":12})"},
        // Byte order of the names: upper case before lower case, a prefix first.
        {write_puzzle_state_json({{"b", FlagValue{true}}, {"B", CountValue{1}}, {"bb", CountValue{0}}}),
         R"({"B":{"Count":1},"b":{"Flag":true},"bb":{"Count":0}})"},
        {json::write(State{false, Activations{2, 1.5}}), R"({"enabled":false,"activations":{"count":2,"last":1.5}})"},
        {json::write(State{}), R"({"enabled":true,"activations":{"count":0,"last":null}})"},
        {json::write(Scheduled{SignalEvent{"x"}, 2.0, 7}), R"({"due":2.0,"order":7,"event":{"Signal":"x"}})"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.written, c.expected);
}

// Any change to this text changes every signature and so refuses every save.
TEST(WorldEventText, CatalogueTextIsPinned) {
    EntityCatalog catalog;
    catalog.definitions = {{0, "trigger_once", {"t1", "door_gate"}, "*1"}, {1, "func_door", {}, ""}};
    catalog.names = {{"t1", {0}}, {"door_gate", {0}}};
    EXPECT_EQ(write_catalog_json(catalog),
              R"({"definitions":[{"id":0,"class":"trigger_once","names":["t1","door_gate"],"model":"*1"},)"
              R"({"id":1,"class":"func_door","names":[],"model":""}],"names":{"door_gate":[0],"t1":[0]}})");
}

Snapshot sample_snapshot() {
    Snapshot s;
    s.signature = std::string(64, 'a');
    s.entities = {{0, State{true, {1, 0.25}}}, {2, State{false, {}}}, {10, State{}}};
    s.facts = {{"gym.done", FlagValue{true}}, {"gym.uses", CountValue{3}}};
    s.usage = {{"door/12", Activations{2, 4.0}}, {"trigger/1", Activations{}}};
    s.clock = 4.5;
    s.next = 9;
    s.queue = {{SignalEvent{"later"}, 6.0, 7}, {EntityEvent{2, EventKind::Use}, 4.5, 8}};
    s.outbox = {DoorEffect{12, true, false}, DialogueEffect{"intro"}};
    return s;
}

TEST(WorldEventText, SnapshotReadsBackEqual) {
    const Snapshot s = sample_snapshot();
    const std::string text = write_snapshot_json(s);
    EXPECT_TRUE(text.starts_with(R"({"signature":")")) << text;
    EXPECT_NE(text.find(R"("clock":4.5,"next":9,"queue":[{"due":6.0,"order":7,)"), std::string::npos) << text;
    auto back = read_snapshot_json(text);
    ASSERT_TRUE(back) << back.error().full();
    EXPECT_EQ(*back, s);
    EXPECT_EQ(write_snapshot_json(*back), text);
    auto from_value = read_snapshot_value(json::to_value(s));
    ASSERT_TRUE(from_value) << from_value.error().full();
    EXPECT_EQ(*from_value, s);
}

TEST(WorldEventText, BadSnapshotTextIsAnErrorValue) {
    const std::vector<std::string> bad = {
        "",
        "{}",
        R"({"signature":"x","entities":{"a":{}},"facts":{},"usage":{},"clock":0.0,"next":0,"queue":[],"outbox":[]})",
        R"({"signature":"x","entities":{},"facts":{"f":{"Maybe":1}},"usage":{},"clock":0.0,"next":0,"queue":[],"outbox":[]})",
        R"({"signature":"x","entities":{},"facts":{},"usage":{},"clock":null,"next":0,"queue":[],"outbox":[]})",
        R"({"signature":"x","entities":{},"facts":{},"usage":{},"clock":0.0,"next":-1,"queue":[],"outbox":[]})",
        R"({"signature":"x","entities":{},"facts":{},"usage":{},"clock":0.0,"next":0,"queue":[{"due":1.0}],"outbox":[]})",
        R"({"signature":"x","entities":{},"facts":{},"usage":{},"clock":0.0,"next":0,"queue":[],"outbox":["Trigger"]})",
    };
    for (const std::string& text : bad) {
        auto r = read_snapshot_json(text);
        ASSERT_FALSE(r) << text;
        EXPECT_FALSE(r.error().message().empty());
    }
}

TEST(WorldEventText, RuleValuesCompareNumbersByValue) {
    EventRule a = make_rule("r", signal("s"), {SendAction{SignalEvent{"s"}, 0.0}});
    EventRule b = a;
    std::get<SendAction>(b.actions[0]).delay = -0.0;
    EXPECT_EQ(write_rule_value(a), write_rule_value(b));
    std::get<SendAction>(b.actions[0]).delay = 1.0;
    EXPECT_NE(write_rule_value(a), write_rule_value(b));
}

}  // namespace
}  // namespace orr::event::test
