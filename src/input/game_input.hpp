// The game's input state over the shell's: which presses count this frame
// (a swallowed key stays ignored until it is released), the focus, and the
// pads with their newly pressed buttons.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gamepad.hpp"
#include "platform/input.hpp"
#include "platform/keys.hpp"
#include "preferences/preferences.hpp"

namespace orr {

namespace platform {
class Shell;
}

// Pad button bits.
inline constexpr std::uint16_t PAD_START = 0x0010;
inline constexpr std::uint16_t PAD_A = 0x1000;
inline constexpr std::uint16_t PAD_B = 0x2000;

struct GameInput {
    bool focused = false;
    bool controller_disconnected = false;
    std::uint16_t pad_buttons = 0;
    std::uint16_t pad_pressed = 0;
    std::array<bool, platform::PAD_COUNT> pad_present{};
    // Held when swallowed; ignored until released.
    std::vector<platform::KeyCode> swallowed_keys;
    std::array<bool, 3> swallowed_mouse{};
    std::uint16_t swallowed_pad = 0;
    // This frame's presses were swallowed.
    bool presses_forgotten = false;
};

// Starts the frame: the keyboard and mouse count only while focused; the pads
// are polled always. A pad that was there last frame and is gone now reports
// a disconnected controller.
void update_input_devices(GameInput& input, const Preferences& preferences, platform::Shell& shell, bool focused);

// Forgets this frame's presses and ignores whatever is still held until it is
// released, so a key that opened or closed a menu never also acts in the game.
void swallow_held_inputs(GameInput& input, const platform::InputState& state);

bool key_pressed(const GameInput& input, const platform::InputState& state, platform::KeyCode key);
bool mouse_pressed(const GameInput& input, const platform::InputState& state, platform::MouseButton button);
bool pad_pressed(const GameInput& input, std::uint16_t bits);

// The action (by its label in BINDING_ACTIONS) was pressed this frame through
// its key binding; false for an unknown label or an unbound action.
bool action_pressed(const GameInput& input, const platform::InputState& state, const Preferences& preferences,
                    std::string_view action);

}  // namespace orr
