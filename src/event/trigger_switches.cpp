#include "event/trigger_switches.hpp"

#include "core/text.hpp"

namespace orr::event {

std::optional<TriggerSwitch> parse_trigger_toggle(std::string_view line) {
    line = trim_ascii_space(line);
    if (!line.starts_with('$')) return std::nullopt;
    const auto dot = line.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string name(line.substr(1, dot - 1));
    const std::string_view call = line.substr(dot + 1);
    if (call.starts_with("nottriggerable(")) return TriggerSwitch{std::move(name), false};
    if (call.starts_with("triggerable(")) return TriggerSwitch{std::move(name), true};
    return std::nullopt;
}

std::vector<TriggerSwitch> collect_trigger_switches(std::span<const std::string_view> lines) {
    std::vector<TriggerSwitch> out;
    for (const std::string_view line : lines) {
        if (auto s = parse_trigger_toggle(line)) out.push_back(std::move(*s));
    }
    return out;
}

}  // namespace orr::event
