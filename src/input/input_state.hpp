// The keyboard, the mouse and one pad as named actions. Callers ask for an
// action by its default key's name; the player's bindings for that slot decide
// which key or pad button answers, so rebinding never reaches the callers.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/input.hpp"
#include "platform/keys.hpp"
#include "preferences/preferences.hpp"

namespace orr {

namespace platform {
class Shell;
}

// The low sixteen bits are the pad's own button bits; the triggers get bits
// of their own.
inline constexpr std::uint32_t PAD_START_BIT = 0x0010;
inline constexpr std::uint32_t PAD_LEFT_TRIGGER_BIT = 0x10000;
inline constexpr std::uint32_t PAD_RIGHT_TRIGGER_BIT = 0x20000;
// A trigger counts as a button from this value on.
inline constexpr std::uint8_t TRIGGER_PRESS_VALUE = 31;
// The user index of "no pad".
inline constexpr std::uint32_t NO_PAD_INDEX = 4;
inline constexpr double PAD_POLL_INTERVAL = 1.0;

// Navigation direction bits.
inline constexpr std::uint32_t NAV_UP = 1;
inline constexpr std::uint32_t NAV_DOWN = 2;
inline constexpr std::uint32_t NAV_LEFT = 4;
inline constexpr std::uint32_t NAV_RIGHT = 8;
inline constexpr float NAV_STICK_THRESHOLD = 0.55f;
inline constexpr float NAV_FIRST_REPEAT = 0.38f;
inline constexpr float NAV_REPEAT = 0.12f;
inline constexpr float NAV_MAX_STEP = 0.1f;

enum class ActionMode : std::uint8_t { Held = 0, Pressed = 1 };

struct Stick {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Stick&) const = default;
};

struct InputState {
    std::uint32_t pad_connected = 0;
    std::uint32_t pad_index = 0;
    std::set<std::string, std::less<>> suppressed_names;
    double next_pad_poll = 0.0;
    Stick left_stick;
    Stick right_stick;
    std::uint32_t held_buttons = 0;
    std::uint32_t pressed_buttons = 0;
    std::uint32_t suppressed_buttons = 0;
    // The buttons physically held at the last poll, suppressed or not.
    std::uint32_t raw_buttons = 0;
    std::uint32_t nav_held = 0;
    std::uint32_t nav_fired = 0;
    float nav_repeat_timer = 0.0f;
    bool pad_was_connected = false;
    bool sticks_suppressed = false;
    bool pad_active = false;
    bool pad_lost = false;
    bool enabled = false;
};

// The bit of a pad button name; 0 for any other name, "None" included.
std::uint32_t pad_button_bit(std::string_view name);

// Radial dead zone d: nothing up to d, then growing to length 1 at full
// deflection.
Stick dead_zone_stick(std::int16_t x, std::int16_t y, float dead_zone);

// Once per frame before anything reads input. `enabled`: the window has the
// focus. The pad is the shell's pad slot `pad_index`; a slot with no state is
// a failed query.
void update_input_devices(InputState& state, const Preferences& preferences, platform::Shell& shell, bool enabled);

// Whatever is held now stays inactive until released, and the pad's outputs
// are cleared: for focus changes and for anything that takes control away.
void suppress_held_inputs(InputState& state, const platform::InputState& devices);

// Is one keyboard or mouse binding name active.
bool binding_name_matches(const platform::InputState& devices, std::string_view name, ActionMode mode);

// Is the action whose default key is `name` active; a name that is no default
// key is asked of the devices directly. Always false while input is disabled.
bool action_pressed(const InputState& state, const Preferences& preferences, const platform::InputState& devices,
                    std::string_view name, ActionMode mode);

// The same by the shell's key code: a key with a name follows the bindings,
// one without is asked of the shell directly.
bool key_action(const InputState& state, const Preferences& preferences, const platform::InputState& devices,
                platform::KeyCode key, ActionMode mode);

// The binding shown in help and prompts for the action whose default key is
// `name`: the pad's when the pad was used last and the action has one.
std::string action_binding_label(const InputState& state, const Preferences& preferences, std::string_view name);

}  // namespace orr
