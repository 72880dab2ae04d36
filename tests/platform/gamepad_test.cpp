#include "platform/gamepad.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orr::platform {
namespace {

TEST(Gamepad, ButtonsMapToXInputBits) {
    // SDL_GameControllerButton index -> XInput bit.
    const std::vector<std::pair<int, std::uint16_t>> cases = {
        {0, 0x1000}, {1, 0x2000}, {2, 0x4000}, {3, 0x8000}, {4, 0x0020}, {5, 0x0000},
        {6, 0x0010}, {7, 0x0040}, {8, 0x0080}, {9, 0x0100}, {10, 0x0200}, {11, 0x0001},
        {12, 0x0002}, {13, 0x0004}, {14, 0x0008},
    };
    for (auto [index, bit] : cases) {
        PadReading r;
        r.buttons[index] = true;
        EXPECT_EQ(pad_state_from_reading(r).buttons, bit) << "button " << index;
    }
    PadReading both;
    both.buttons[1] = true;  // B
    both.buttons[6] = true;  // Start
    EXPECT_EQ(pad_state_from_reading(both).buttons, 0x2010);
}

TEST(Gamepad, AxesAndTriggers) {
    struct Case {
        std::int16_t y_sdl;
        std::int16_t y_xinput;
        std::int16_t trigger_sdl;
        std::uint8_t trigger_byte;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0},
        {-32768, 32767, 32767, 255},  // full up; -32768 has no positive twin
        {32767, -32767, 16384, 128},
        {100, -100, 3968, 31},        // 31 is the smallest trigger value that counts as pressed
        {-1, 1, -5, 0},
    };
    for (const auto& c : cases) {
        PadReading r;
        r.axes = {1234, c.y_sdl, -1234, c.y_sdl, c.trigger_sdl, c.trigger_sdl};
        PadState s = pad_state_from_reading(r);
        EXPECT_EQ(s.thumb_lx, 1234);
        EXPECT_EQ(s.thumb_rx, -1234);
        EXPECT_EQ(s.thumb_ly, c.y_xinput);
        EXPECT_EQ(s.thumb_ry, c.y_xinput);
        EXPECT_EQ(s.left_trigger, c.trigger_byte);
        EXPECT_EQ(s.right_trigger, c.trigger_byte);
    }
}

}  // namespace
}  // namespace orr::platform
