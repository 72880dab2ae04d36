#include "input/game_input.hpp"

#include <algorithm>

#include "platform/shell.hpp"

namespace orr {

namespace {

bool contains(const std::vector<platform::KeyCode>& keys, platform::KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::size_t button_index(platform::MouseButton button) { return static_cast<std::size_t>(button); }

}  // namespace

void update_input_devices(GameInput& input, const Preferences&, platform::Shell& shell, bool focused) {
    const platform::InputState& state = shell.input();
    input.focused = focused;
    input.presses_forgotten = false;
    std::erase_if(input.swallowed_keys, [&](platform::KeyCode key) { return !state.key_down(key); });
    for (std::size_t b = 0; b < input.swallowed_mouse.size(); ++b) {
        if (!state.mouse_down(static_cast<platform::MouseButton>(b))) input.swallowed_mouse[b] = false;
    }
    input.controller_disconnected = false;
    std::uint16_t buttons = 0;
    for (std::uint32_t i = 0; i < platform::PAD_COUNT; ++i) {
        const std::optional<platform::PadState> pad = shell.pad_state(i);
        if (!pad && input.pad_present[i]) input.controller_disconnected = true;
        input.pad_present[i] = pad.has_value();
        if (pad) buttons |= pad->buttons;
    }
    input.swallowed_pad &= buttons;
    input.pad_pressed = static_cast<std::uint16_t>(buttons & ~input.pad_buttons & ~input.swallowed_pad);
    input.pad_buttons = buttons;
}

void swallow_held_inputs(GameInput& input, const platform::InputState& state) {
    input.presses_forgotten = true;
    for (platform::KeyCode key : state.held_keys()) {
        if (!contains(input.swallowed_keys, key)) input.swallowed_keys.push_back(key);
    }
    for (std::size_t b = 0; b < input.swallowed_mouse.size(); ++b) {
        if (state.mouse_down(static_cast<platform::MouseButton>(b))) input.swallowed_mouse[b] = true;
    }
    input.swallowed_pad = input.pad_buttons;
    input.pad_pressed = 0;
}

bool key_pressed(const GameInput& input, const platform::InputState& state, platform::KeyCode key) {
    return input.focused && !input.presses_forgotten && state.key_pressed(key) &&
           !contains(input.swallowed_keys, key);
}

bool mouse_pressed(const GameInput& input, const platform::InputState& state, platform::MouseButton button) {
    return input.focused && !input.presses_forgotten && state.mouse_pressed(button) &&
           !input.swallowed_mouse[button_index(button)];
}

bool pad_pressed(const GameInput& input, std::uint16_t bits) { return (input.pad_pressed & bits) != 0; }

bool action_pressed(const GameInput& input, const platform::InputState& state, const Preferences& preferences,
                    std::string_view action) {
    const auto it = std::find_if(BINDING_ACTIONS.begin(), BINDING_ACTIONS.end(),
                                 [&](const BindingAction& a) { return a.label == action; });
    if (it == BINDING_ACTIONS.end()) return false;
    const auto index = static_cast<std::size_t>(it - BINDING_ACTIONS.begin());
    if (index >= preferences.bindings.size()) return false;
    const std::string_view bound = preferences.bindings[index];
    if (bound == "Mouse 1") return mouse_pressed(input, state, platform::MouseButton::Left);
    if (bound == "Mouse 2") return mouse_pressed(input, state, platform::MouseButton::Right);
    if (bound == "Mouse 3") return mouse_pressed(input, state, platform::MouseButton::Middle);
    if (!input.focused || input.presses_forgotten) return false;
    if (bound == "Wheel Up") return state.wheel().y > 0.0f;
    if (bound == "Wheel Down") return state.wheel().y < 0.0f;
    for (const KeyName& name : KEY_NAMES) {
        if (name.name == bound) return key_pressed(input, state, name.code);
    }
    return false;
}

}  // namespace orr
