#include "input/input_state.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/gamepad.hpp"
#include "platform/shell.hpp"

namespace orr {

namespace {

struct PadBit {
    std::string_view name;
    std::uint32_t bit;
};

constexpr std::array<PadBit, 16> PAD_BITS{{
    {"D Up", 0x0001}, {"D Down", 0x0002}, {"D Left", 0x0004}, {"D Right", 0x0008},
    {"Start", PAD_START_BIT}, {"Back", 0x0020}, {"L Stick", 0x0040}, {"R Stick", 0x0080},
    {"LB", 0x0100}, {"RB", 0x0200}, {"A", 0x1000}, {"B", 0x2000},
    {"X", 0x4000}, {"Y", 0x8000}, {"LT", PAD_LEFT_TRIGGER_BIT}, {"RT", PAD_RIGHT_TRIGGER_BIT},
}};

struct MouseName {
    std::string_view name;
    platform::MouseButton button;
};

constexpr std::array<MouseName, 3> MOUSE_NAMES{{
    {"Mouse 1", platform::MouseButton::Left},
    {"Mouse 2", platform::MouseButton::Right},
    {"Mouse 3", platform::MouseButton::Middle},
}};

std::optional<std::size_t> action_slot(std::string_view default_key) {
    for (std::size_t slot = 0; slot < ACTIONS.size(); ++slot) {
        if (ACTIONS[slot].default_key == default_key) return slot;
    }
    return std::nullopt;
}

// The lists always hold a row per action once loaded; a short list reads as
// unbound rather than past its end.
std::string_view binding_at(const std::vector<std::string>& list, std::size_t slot) {
    return slot < list.size() ? std::string_view(list[slot]) : UNBOUND;
}

std::optional<platform::PadState> poll_pad(InputState& state, platform::Shell& shell) {
    if (state.pad_connected == 1) {
        if (std::optional<platform::PadState> pad = shell.pad_state(state.pad_index)) return pad;
        state.pad_connected = 0;
    }
    if (shell.clock() < state.next_pad_poll) return std::nullopt;
    state.next_pad_poll = shell.clock() + PAD_POLL_INTERVAL;
    for (std::uint32_t index = 0; index < platform::PAD_COUNT; ++index) {
        if (std::optional<platform::PadState> pad = shell.pad_state(index)) {
            state.pad_connected = 1;
            state.pad_index = index;
            return pad;
        }
    }
    state.pad_connected = 0;
    state.pad_index = NO_PAD_INDEX;
    return std::nullopt;
}

std::uint32_t raw_buttons_of(const platform::PadState& pad) {
    std::uint32_t buttons = pad.buttons;
    if (pad.left_trigger >= TRIGGER_PRESS_VALUE) buttons |= PAD_LEFT_TRIGGER_BIT;
    if (pad.right_trigger >= TRIGGER_PRESS_VALUE) buttons |= PAD_RIGHT_TRIGGER_BIT;
    return buttons;
}

std::uint32_t navigation_of(std::uint32_t buttons, Stick stick) {
    std::uint32_t nav = 0;
    if ((buttons & pad_button_bit("D Up")) != 0 || stick.y > NAV_STICK_THRESHOLD) nav |= NAV_UP;
    if ((buttons & pad_button_bit("D Down")) != 0 || stick.y < -NAV_STICK_THRESHOLD) nav |= NAV_DOWN;
    if ((buttons & pad_button_bit("D Left")) != 0 || stick.x < -NAV_STICK_THRESHOLD) nav |= NAV_LEFT;
    if ((buttons & pad_button_bit("D Right")) != 0 || stick.x > NAV_STICK_THRESHOLD) nav |= NAV_RIGHT;
    return nav;
}

void step_navigation(InputState& state, std::uint32_t nav, float frame_time) {
    state.nav_fired = nav & ~state.nav_held;
    if (nav == state.nav_held) {
        if (nav != 0) {
            // A long frame (or a broken clock) advances the repeat by one step at most.
            const float step = frame_time <= NAV_MAX_STEP ? frame_time : NAV_MAX_STEP;
            state.nav_repeat_timer -= step;
            if (state.nav_repeat_timer <= 0.0f) {
                state.nav_fired = nav;
                state.nav_repeat_timer = NAV_REPEAT;
            }
        }
    } else {
        state.nav_repeat_timer = NAV_FIRST_REPEAT;
    }
    state.nav_held = nav;
}

void drop_released_names(InputState& state, const platform::InputState& devices) {
    if (state.suppressed_names.empty()) return;
    std::erase_if(state.suppressed_names, [&](const std::string& name) {
        return !binding_name_matches(devices, name, ActionMode::Held) ||
               binding_name_matches(devices, name, ActionMode::Pressed);
    });
}

bool keyboard_or_mouse_used(const platform::InputState& devices) {
    for (const KeyName& key : KEY_NAMES) {
        if (devices.key_pressed(key.code)) return true;
    }
    for (const MouseName& mouse : MOUSE_NAMES) {
        if (devices.mouse_pressed(mouse.button)) return true;
    }
    return devices.wheel().y != 0.0f;
}

bool name_matches_unless_suppressed(const InputState& state, const platform::InputState& devices,
                                    std::string_view name, ActionMode mode) {
    if (state.suppressed_names.contains(name)) return false;
    return binding_name_matches(devices, name, mode);
}

}  // namespace

std::uint32_t pad_button_bit(std::string_view name) {
    for (const PadBit& entry : PAD_BITS) {
        if (entry.name == name) return entry.bit;
    }
    return 0;
}

Stick dead_zone_stick(std::int16_t x, std::int16_t y, float dead_zone) {
    const float vx = static_cast<float>(x) / 32767.0f;
    const float vy = static_cast<float>(y) / 32767.0f;
    const float m = std::sqrt(vx * vx + vy * vy);
    if (!(m > dead_zone)) return {};
    const float scale = ((m < 1.0f ? m : 1.0f) - dead_zone) / (1.0f - dead_zone);
    return {vx / m * scale, vy / m * scale};
}

void update_input_devices(InputState& state, const Preferences& preferences, platform::Shell& shell, bool enabled) {
    const platform::InputState& devices = shell.input();
    const std::optional<platform::PadState> pad = poll_pad(state, shell);
    const bool connected = pad.has_value();

    state.pad_lost = !connected && state.pad_was_connected && state.pad_active;

    const std::uint32_t raw = pad ? raw_buttons_of(*pad) : 0;
    state.raw_buttons = raw;

    if (state.pad_was_connected && enabled) {
        state.suppressed_buttons &= raw;
    } else {
        // A pad just plugged in, or focus coming back: what is held now waits for its release.
        state.suppressed_buttons = raw;
        state.sticks_suppressed = true;
    }
    const std::uint32_t effective = enabled ? raw & ~state.suppressed_buttons : 0;
    state.pressed_buttons = effective & ~state.held_buttons;
    state.held_buttons = effective;
    state.pad_was_connected = connected;

    const float dead_zone = preferences.pad_deadzone;
    const Stick left = pad ? dead_zone_stick(pad->thumb_lx, pad->thumb_ly, dead_zone) : Stick{};
    const Stick right = pad ? dead_zone_stick(pad->thumb_rx, pad->thumb_ry, dead_zone) : Stick{};
    if (left == Stick{} && right == Stick{}) state.sticks_suppressed = false;
    if (!enabled || state.sticks_suppressed) {
        state.left_stick = {};
        state.right_stick = {};
    } else {
        state.left_stick = left;
        state.right_stick = right;
    }

    step_navigation(state, navigation_of(effective, state.left_stick), shell.frame_time());

    if (enabled) {
        drop_released_names(state, devices);
        if (state.pressed_buttons != 0 || state.left_stick != Stick{} || state.right_stick != Stick{}) {
            state.pad_active = true;
        } else if (keyboard_or_mouse_used(devices)) {
            state.pad_active = false;
        }
    } else {
        suppress_held_inputs(state, devices);
        drop_released_names(state, devices);
    }
    state.enabled = enabled;
}

void suppress_held_inputs(InputState& state, const platform::InputState& devices) {
    state.suppressed_buttons |= state.raw_buttons;
    state.held_buttons = 0;
    state.pressed_buttons = 0;
    state.nav_held = 0;
    state.nav_fired = 0;
    state.left_stick = {};
    state.right_stick = {};
    state.sticks_suppressed = true;
    for (const KeyName& key : KEY_NAMES) {
        if (devices.key_down(key.code)) state.suppressed_names.emplace(key.name);
    }
    for (const MouseName& mouse : MOUSE_NAMES) {
        if (devices.mouse_down(mouse.button)) state.suppressed_names.emplace(mouse.name);
    }
}

bool binding_name_matches(const platform::InputState& devices, std::string_view name, ActionMode mode) {
    const bool held = mode == ActionMode::Held;
    for (const KeyName& key : KEY_NAMES) {
        if (key.name == name) return held ? devices.key_down(key.code) : devices.key_pressed(key.code);
    }
    if (name == "Wheel Up") return devices.wheel().y > 0.0f;
    if (name == "Wheel Down") return devices.wheel().y < 0.0f;
    for (const MouseName& mouse : MOUSE_NAMES) {
        if (mouse.name == name) return held ? devices.mouse_down(mouse.button) : devices.mouse_pressed(mouse.button);
    }
    return false;
}

bool action_pressed(const InputState& state, const Preferences& preferences, const platform::InputState& devices,
                    std::string_view name, ActionMode mode) {
    if (!state.enabled) return false;
    const std::optional<std::size_t> slot = action_slot(name);
    if (!slot) return name_matches_unless_suppressed(state, devices, name, mode);
    if (name_matches_unless_suppressed(state, devices, binding_at(preferences.bindings, *slot), mode)) return true;
    const std::uint32_t bit = pad_button_bit(binding_at(preferences.pad_bindings, *slot));
    const std::uint32_t buttons = mode == ActionMode::Held ? state.held_buttons : state.pressed_buttons;
    return (buttons & bit) != 0;
}

bool key_action(const InputState& state, const Preferences& preferences, const platform::InputState& devices,
                platform::KeyCode key, ActionMode mode) {
    for (const KeyName& named : KEY_NAMES) {
        if (named.code == key) return action_pressed(state, preferences, devices, named.name, mode);
    }
    if (!state.enabled) return false;
    return mode == ActionMode::Held ? devices.key_down(key) : devices.key_pressed(key);
}

std::string action_binding_label(const InputState& state, const Preferences& preferences, std::string_view name) {
    const std::optional<std::size_t> slot = action_slot(name);
    if (!slot) return std::string(name);
    if (state.pad_active) {
        const std::string_view pad = binding_at(preferences.pad_bindings, *slot);
        if (pad != UNBOUND) return std::string(pad);
    }
    return std::string(binding_at(preferences.bindings, *slot));
}

}  // namespace orr
