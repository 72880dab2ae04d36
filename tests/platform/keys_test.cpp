#include "platform/keys.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace orr::platform {
namespace {

// SDL key code values written out, so a slip in the translation table shows.
constexpr std::int32_t SDL_SCANCODE_KEY(std::int32_t scancode) { return scancode | (1 << 30); }

TEST(KeyCodes, SdlKeysMapToX11Keysyms) {
    struct Case {
        std::int32_t sdl;
        std::optional<KeyCode> code;
    };
    const std::vector<Case> cases = {
        {'a', 65},  {'z', 90},  {'r', 82},  {'0', 48},  {'9', 57},
        {' ', 32},  {'`', 96},  {'[', 91},  {']', 93},  {'-', 45},
        {'=', 61},  {',', 44},  {'.', 46},  {'/', 47},  {';', 59},
        {'\'', 39}, {'\\', 92},
        {13, 65293},                      // Enter
        {9, 65289},                       // Tab
        {8, 65288},                       // Backspace
        {27, 65307},                      // Escape
        {127, 65535},                     // Delete
        {SDL_SCANCODE_KEY(225), 65505},   // left Shift
        {SDL_SCANCODE_KEY(229), 65506},   // right Shift
        {SDL_SCANCODE_KEY(224), 65507},   // left Ctrl
        {SDL_SCANCODE_KEY(228), 65508},   // right Ctrl
        {SDL_SCANCODE_KEY(226), 65513},   // left Alt
        {SDL_SCANCODE_KEY(230), 65514},   // right Alt
        {SDL_SCANCODE_KEY(58), 65470},    // F1
        {SDL_SCANCODE_KEY(68), 65480},    // F11
        {SDL_SCANCODE_KEY(69), 65481},    // F12
        {SDL_SCANCODE_KEY(73), 65379},    // Insert
        {SDL_SCANCODE_KEY(74), 65360},    // Home
        {SDL_SCANCODE_KEY(75), 65365},    // Page Up
        {SDL_SCANCODE_KEY(77), 65367},    // End
        {SDL_SCANCODE_KEY(78), 65366},    // Page Down
        {SDL_SCANCODE_KEY(79), 65363},    // Right
        {SDL_SCANCODE_KEY(80), 65361},    // Left
        {SDL_SCANCODE_KEY(81), 65364},    // Down
        {SDL_SCANCODE_KEY(82), 65362},    // Up
        {SDL_SCANCODE_KEY(98), 65456},    // Num 0
        {SDL_SCANCODE_KEY(89), 65457},    // Num 1
        {SDL_SCANCODE_KEY(97), 65465},    // Num 9
        {SDL_SCANCODE_KEY(87), 65451},    // Num +
        {SDL_SCANCODE_KEY(86), 65453},    // Num -
        {SDL_SCANCODE_KEY(85), 65450},    // Num *
        {SDL_SCANCODE_KEY(84), 65455},    // Num /
        {SDL_SCANCODE_KEY(99), 65454},    // Num .
        {SDL_SCANCODE_KEY(88), 65421},    // Num Enter
        {0xac, 0xac},                     // not sign on a UK layout: Latin-1 keysym
        {0x20ac, 0x010020ac},             // euro: Unicode keysym form
        {SDL_SCANCODE_KEY(200), std::nullopt},
        {0, std::nullopt},
        {1, std::nullopt},
        {-5, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(key_code_from_sdl(c.sdl), c.code) << "SDL key " << c.sdl;
}

TEST(KeyCodes, NamedConstantsMatchTheKeysymNumbers) {
    EXPECT_EQ(keys::ESCAPE, 65307u);
    EXPECT_EQ(keys::F12, 65481u);
    EXPECT_EQ(keys::GRAVE, 96u);
    EXPECT_EQ(keys::F1 + 10, 65480u);
    EXPECT_EQ(keys::NUM_0 + 9, 65465u);
}

}  // namespace
}  // namespace orr::platform
