#include "menu/menu_support.hpp"

#include "core/text.hpp"
#include "input/input_state.hpp"
#include "platform/input.hpp"

namespace orr {

std::string_view difficulty_name(Difficulty difficulty) {
    return DIFFICULTY_NAMES[static_cast<std::size_t>(difficulty) & 3];
}

Preferences default_control_settings() { return Preferences{}; }

std::optional<std::string> capture_binding_input(const platform::InputState& devices) {
    for (const KeyName& key : KEY_NAMES)
        if (devices.key_pressed(key.code)) return std::string(key.name);
    for (std::string_view button : {"Mouse 1", "Mouse 2", "Mouse 3"})
        if (binding_name_matches(devices, button, ActionMode::Pressed)) return std::string(button);
    const float wheel = devices.wheel().y;
    if (wheel > 0.0f) return std::string("Wheel Up");
    if (wheel < 0.0f) return std::string("Wheel Down");
    return std::nullopt;
}

}  // namespace orr
