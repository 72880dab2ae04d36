#include "event/trigger_switches.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orr::event {
namespace {

struct ToggleCase {
    std::string line;
    std::optional<TriggerSwitch> expected;
};

TEST(TriggerSwitches, OneLine) {
    const std::vector<ToggleCase> cases = {
        {"$gate_trigger.triggerable()", TriggerSwitch{"gate_trigger", true}},
        {"$gate_trigger.nottriggerable()", TriggerSwitch{"gate_trigger", false}},
        {" \t$gate.triggerable( whatever is here", TriggerSwitch{"gate", true}},
        {"$gate.nottriggerable(\r", TriggerSwitch{"gate", false}},
        {"$.triggerable()", TriggerSwitch{"", true}},
        {"gate.triggerable()", std::nullopt},
        {"wait 1; $gate.triggerable()", std::nullopt},
        {"$gate triggerable()", std::nullopt},
        {"$gate.triggerable", std::nullopt},
        {"$gate.Triggerable()", std::nullopt},
        {"$gate.other.triggerable()", std::nullopt},
        {"$gate.show", std::nullopt},
        {"", std::nullopt},
    };
    for (const ToggleCase& c : cases) EXPECT_EQ(parse_trigger_toggle(c.line), c.expected) << c.line;
}

TEST(TriggerSwitches, ThreadBodyInLineOrder) {
    const std::vector<std::string_view> none = {"fadeout 2 0 0 0 1", "wait 2", ""};
    EXPECT_TRUE(collect_trigger_switches(none).empty());
    EXPECT_TRUE(collect_trigger_switches({}).empty());

    const std::vector<std::string_view> body = {
        "$fog_trigger.nottriggerable()", "wait 1", "  $door_trigger.triggerable()", "$fog_trigger.triggerable()",
    };
    const std::vector<TriggerSwitch> expected = {
        {"fog_trigger", false}, {"door_trigger", true}, {"fog_trigger", true}};
    EXPECT_EQ(collect_trigger_switches(body), expected);
}

}  // namespace
}  // namespace orr::event
