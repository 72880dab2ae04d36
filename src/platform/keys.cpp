#include "platform/keys.hpp"

#include <SDL_keycode.h>

#include <array>
#include <utility>

namespace orr::platform {

namespace {

constexpr std::array<std::pair<SDL_Keycode, KeyCode>, 52> SPECIAL_KEYS{{
    {SDLK_BACKSPACE, keys::BACKSPACE}, {SDLK_TAB, keys::TAB},
    {SDLK_RETURN, keys::ENTER},        {SDLK_ESCAPE, keys::ESCAPE},
    {SDLK_DELETE, keys::DELETE},       {SDLK_PAUSE, keys::PAUSE},
    {SDLK_HOME, keys::HOME},           {SDLK_END, keys::END},
    {SDLK_LEFT, keys::LEFT},           {SDLK_UP, keys::UP},
    {SDLK_RIGHT, keys::RIGHT},         {SDLK_DOWN, keys::DOWN},
    {SDLK_PAGEUP, keys::PAGE_UP},      {SDLK_PAGEDOWN, keys::PAGE_DOWN},
    {SDLK_PRINTSCREEN, keys::PRINT},   {SDLK_INSERT, keys::INSERT},
    {SDLK_APPLICATION, keys::MENU},    {SDLK_NUMLOCKCLEAR, keys::NUM_LOCK},
    {SDLK_KP_ENTER, keys::NUM_ENTER},  {SDLK_KP_MULTIPLY, keys::NUM_MULTIPLY},
    {SDLK_KP_PLUS, keys::NUM_ADD},     {SDLK_KP_MINUS, keys::NUM_SUBTRACT},
    {SDLK_KP_PERIOD, keys::NUM_DECIMAL}, {SDLK_KP_DIVIDE, keys::NUM_DIVIDE},
    {SDLK_KP_EQUALS, keys::NUM_EQUALS}, {SDLK_KP_0, keys::NUM_0},
    {SDLK_KP_1, keys::NUM_0 + 1},      {SDLK_KP_2, keys::NUM_0 + 2},
    {SDLK_KP_3, keys::NUM_0 + 3},      {SDLK_KP_4, keys::NUM_0 + 4},
    {SDLK_KP_5, keys::NUM_0 + 5},      {SDLK_KP_6, keys::NUM_0 + 6},
    {SDLK_KP_7, keys::NUM_0 + 7},      {SDLK_KP_8, keys::NUM_0 + 8},
    {SDLK_KP_9, keys::NUM_0 + 9},      {SDLK_F1, keys::F1},
    {SDLK_F2, keys::F1 + 1},           {SDLK_F3, keys::F1 + 2},
    {SDLK_F4, keys::F1 + 3},           {SDLK_F5, keys::F1 + 4},
    {SDLK_F6, keys::F1 + 5},           {SDLK_F7, keys::F1 + 6},
    {SDLK_F8, keys::F1 + 7},           {SDLK_F9, keys::F1 + 8},
    {SDLK_F10, keys::F1 + 9},          {SDLK_F11, keys::F1 + 10},
    {SDLK_F12, keys::F12},             {SDLK_LSHIFT, keys::SHIFT},
    {SDLK_RSHIFT, keys::R_SHIFT},      {SDLK_LCTRL, keys::CTRL},
    {SDLK_RCTRL, keys::R_CTRL},        {SDLK_CAPSLOCK, keys::CAPS_LOCK},
}};

constexpr std::array<std::pair<SDL_Keycode, KeyCode>, 4> MODIFIER_KEYS{{
    {SDLK_LALT, keys::ALT},
    {SDLK_RALT, keys::R_ALT},
    {SDLK_LGUI, keys::SUPER},
    {SDLK_RGUI, keys::R_SUPER},
}};

}  // namespace

std::optional<KeyCode> key_code_from_sdl(std::int32_t sdl_keycode) {
    for (const auto& [sdl, code] : SPECIAL_KEYS)
        if (sdl == sdl_keycode) return code;
    for (const auto& [sdl, code] : MODIFIER_KEYS)
        if (sdl == sdl_keycode) return code;
    // Keys named by SDL scancode (bit 30) that are not listed: not reported.
    if (sdl_keycode <= 0 || (sdl_keycode & SDLK_SCANCODE_MASK) != 0) return std::nullopt;
    auto c = static_cast<std::uint32_t>(sdl_keycode);
    if (c < 0x20 || c == 0x7f) return std::nullopt;
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c <= 0xff) return c;  // ASCII and Latin-1 keysyms equal their code points
    if (c <= 0x10ffff) return 0x01000000u | c;  // the keysym form of other Unicode characters
    return std::nullopt;
}

}  // namespace orr::platform
