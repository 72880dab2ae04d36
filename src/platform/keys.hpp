// Key codes of the shell: X11 keysym values. Printable ASCII keys carry their
// character code with letters upper case; the rest use the keysym numbers below.
#pragma once

#include <cstdint>
#include <optional>

namespace orr::platform {

using KeyCode = std::uint32_t;

namespace keys {
inline constexpr KeyCode SPACE = 0x20;
inline constexpr KeyCode GRAVE = 0x60;
inline constexpr KeyCode BACKSPACE = 0xff08;
inline constexpr KeyCode TAB = 0xff09;
inline constexpr KeyCode ENTER = 0xff0d;
inline constexpr KeyCode PAUSE = 0xff13;
inline constexpr KeyCode ESCAPE = 0xff1b;
inline constexpr KeyCode HOME = 0xff50;
inline constexpr KeyCode LEFT = 0xff51;
inline constexpr KeyCode UP = 0xff52;
inline constexpr KeyCode RIGHT = 0xff53;
inline constexpr KeyCode DOWN = 0xff54;
inline constexpr KeyCode PAGE_UP = 0xff55;
inline constexpr KeyCode PAGE_DOWN = 0xff56;
inline constexpr KeyCode END = 0xff57;
inline constexpr KeyCode PRINT = 0xff61;
inline constexpr KeyCode INSERT = 0xff63;
inline constexpr KeyCode MENU = 0xff67;
inline constexpr KeyCode NUM_LOCK = 0xff7f;
inline constexpr KeyCode NUM_ENTER = 0xff8d;
inline constexpr KeyCode NUM_MULTIPLY = 0xffaa;
inline constexpr KeyCode NUM_ADD = 0xffab;
inline constexpr KeyCode NUM_SUBTRACT = 0xffad;
inline constexpr KeyCode NUM_DECIMAL = 0xffae;
inline constexpr KeyCode NUM_DIVIDE = 0xffaf;
inline constexpr KeyCode NUM_0 = 0xffb0;  // NUM_0 + n for digit n
inline constexpr KeyCode NUM_EQUALS = 0xffbd;
inline constexpr KeyCode F1 = 0xffbe;     // F1 + (n - 1) for Fn, up to F12
inline constexpr KeyCode F12 = 0xffc9;
inline constexpr KeyCode SHIFT = 0xffe1;
inline constexpr KeyCode R_SHIFT = 0xffe2;
inline constexpr KeyCode CTRL = 0xffe3;
inline constexpr KeyCode R_CTRL = 0xffe4;
inline constexpr KeyCode CAPS_LOCK = 0xffe5;
inline constexpr KeyCode ALT = 0xffe9;
inline constexpr KeyCode R_ALT = 0xffea;
inline constexpr KeyCode SUPER = 0xffeb;
inline constexpr KeyCode R_SUPER = 0xffec;
inline constexpr KeyCode DELETE = 0xffff;
}  // namespace keys

// Translates an SDL key code (SDL_Keycode value) into the shell's key code;
// nothing for keys the shell does not report.
std::optional<KeyCode> key_code_from_sdl(std::int32_t sdl_keycode);

}  // namespace orr::platform
