// Game pads 0 to 3, reported in the XInput state layout that the input code
// reads: a 16-bit button word, two trigger bytes and four signed stick axes
// (y positive up).
#pragma once

#include <array>
#include <cstdint>

namespace orr::platform {

inline constexpr std::uint32_t PAD_COUNT = 4;

namespace pad_buttons {
inline constexpr std::uint16_t DPAD_UP = 0x0001;
inline constexpr std::uint16_t DPAD_DOWN = 0x0002;
inline constexpr std::uint16_t DPAD_LEFT = 0x0004;
inline constexpr std::uint16_t DPAD_RIGHT = 0x0008;
inline constexpr std::uint16_t START = 0x0010;
inline constexpr std::uint16_t BACK = 0x0020;
inline constexpr std::uint16_t LEFT_THUMB = 0x0040;
inline constexpr std::uint16_t RIGHT_THUMB = 0x0080;
inline constexpr std::uint16_t LEFT_SHOULDER = 0x0100;
inline constexpr std::uint16_t RIGHT_SHOULDER = 0x0200;
inline constexpr std::uint16_t A = 0x1000;
inline constexpr std::uint16_t B = 0x2000;
inline constexpr std::uint16_t X = 0x4000;
inline constexpr std::uint16_t Y = 0x8000;
}  // namespace pad_buttons

struct PadState {
    // Changes whenever the rest of the state changes.
    std::uint32_t packet_number = 0;
    std::uint16_t buttons = 0;
    std::uint8_t left_trigger = 0;
    std::uint8_t right_trigger = 0;
    std::int16_t thumb_lx = 0;
    std::int16_t thumb_ly = 0;
    std::int16_t thumb_rx = 0;
    std::int16_t thumb_ry = 0;
    bool operator==(const PadState&) const = default;
};

// A game controller's reading in SDL's layout: buttons indexed by
// SDL_GameControllerButton (A, B, X, Y, Back, Guide, Start, LeftStick,
// RightStick, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft,
// DpadRight), axes by SDL_GameControllerAxis (LeftX, LeftY, RightX, RightY,
// TriggerLeft, TriggerRight) with y positive down and triggers 0..32767.
struct PadReading {
    std::array<bool, 15> buttons{};
    std::array<std::int16_t, 6> axes{};
};

// The XInput form of a reading; the packet number is left 0.
PadState pad_state_from_reading(const PadReading& reading);

}  // namespace orr::platform
