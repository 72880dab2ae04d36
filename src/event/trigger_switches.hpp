// Which named triggers a map script thread switches on ("$name.triggerable(")
// and off ("$name.nottriggerable(").
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orr::event {

struct TriggerSwitch {
    std::string name;  // without the "$"
    bool value = false;
    bool operator==(const TriggerSwitch&) const = default;
};

// One script line; nothing when it is not a switch statement.
std::optional<TriggerSwitch> parse_trigger_toggle(std::string_view line);

// The switches of a thread body's lines, in line order; when a name comes
// twice, the later line is the one in force.
std::vector<TriggerSwitch> collect_trigger_switches(std::span<const std::string_view> lines);

}  // namespace orr::event
