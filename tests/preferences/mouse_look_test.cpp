// Mouse look against a shell whose cursor the test places directly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/fake_shell.hpp"
#include "preferences/mouse_look.hpp"

namespace orr {
namespace {

using platform::InputState;

using CursorShell = test::FakeShell;

struct Turn {
    float yaw;
    float pitch;
};

// One frame at cursor (x, y).
Turn frame(MouseLook& look, CursorShell& shell, bool grab, float x, float y, Turn start) {
    shell.place(x, y);
    update_mouse_look(look, shell, grab, start.yaw, start.pitch);
    return start;
}

TEST(MouseLook, FirstGrabbedFrameTurnsNothingThenMovementTurns) {
    CursorShell shell;
    MouseLook look;
    Turn t = frame(look, shell, true, 500.0f, 300.0f, {1.0f, 0.0f});
    EXPECT_EQ(t.yaw, 1.0f);
    EXPECT_EQ(t.pitch, 0.0f);
    EXPECT_EQ(shell.grab_calls, std::vector<bool>{true});
    EXPECT_FALSE(shell.cursor_visible);
    EXPECT_TRUE(look.grabbed);
    EXPECT_EQ(look.has_previous, 1);

    // 100 pixels to the right at sensitivity 1: yaw - 0.25.
    t = frame(look, shell, true, 600.0f, 300.0f, t);
    EXPECT_EQ(t.yaw, std::fmod(1.0f - 100.0f * 1.0f * 0.0025f, 6.2831855f));
    EXPECT_FLOAT_EQ(t.yaw, 0.75f);
    // Down 40 pixels: pitch - 0.1.
    t = frame(look, shell, true, 600.0f, 340.0f, t);
    EXPECT_FLOAT_EQ(t.pitch, -0.1f);
    EXPECT_EQ(shell.grab_calls.size(), 1u);
}

TEST(MouseLook, YawWrapsIntoOneTurnAndPitchIsClamped) {
    struct Case {
        const char* what;
        float sensitivity;
        bool invert;
        float dx, dy;
        Turn start;
        Turn end;
    };
    const Case cases[] = {
        {"wraps below zero", 1.0f, false, 100.0f, 0.0f, {0.1f, 0.0f}, {std::fmod(0.1f - 0.25f, 6.2831855f) + 6.2831855f, 0.0f}},
        {"wraps above a turn", 1.0f, false, -100.0f, 0.0f, {6.2f, 0.0f}, {std::fmod(6.2f + 0.25f, 6.2831855f), 0.0f}},
        {"pitch clamps high", 1.0f, false, 0.0f, -200.0f, {0.0f, 1.4f}, {0.0f, 1.5f}},
        {"pitch clamps low", 1.0f, false, 0.0f, 400.0f, {0.0f, -1.0f}, {0.0f, -1.5f}},
        {"inverted pitch", 1.0f, true, 0.0f, 40.0f, {0.0f, 0.0f}, {0.0f, 0.1f}},
        {"sensitivity 2", 2.0f, false, -50.0f, 0.0f, {1.0f, 0.0f}, {1.25f, 0.0f}},
        {"sensitivity 0 counts as 1", 0.0f, false, -100.0f, 0.0f, {1.0f, 0.0f}, {1.25f, 0.0f}},
        {"negative sensitivity counts as 1", -3.0f, false, -100.0f, 0.0f, {1.0f, 0.0f}, {1.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        CursorShell shell;
        MouseLook look;
        look.sensitivity = c.sensitivity;
        look.invert_pitch = c.invert;
        Turn t = frame(look, shell, true, 100.0f, 100.0f, c.start);
        t = frame(look, shell, true, 100.0f + c.dx, 100.0f + c.dy, t);
        EXPECT_FLOAT_EQ(t.yaw, c.end.yaw) << c.what;
        EXPECT_FLOAT_EQ(t.pitch, c.end.pitch) << c.what;
        EXPECT_GE(t.yaw, 0.0f) << c.what;
        EXPECT_LT(t.yaw, 6.2831855f) << c.what;
    }
}

TEST(MouseLook, NotGrabbedOnlyWrapsAndClamps) {
    CursorShell shell;
    MouseLook look;
    Turn t = frame(look, shell, false, 10.0f, 10.0f, {-0.5f, 2.0f});
    EXPECT_FLOAT_EQ(t.yaw, std::fmod(-0.5f, 6.2831855f) + 6.2831855f);
    EXPECT_EQ(t.pitch, 1.5f);
    t = frame(look, shell, false, 900.0f, 10.0f, t);
    EXPECT_FLOAT_EQ(t.yaw, std::fmod(-0.5f, 6.2831855f) + 6.2831855f);
    EXPECT_TRUE(shell.grab_calls.empty());
    EXPECT_EQ(look.has_previous, 0);
}

TEST(MouseLook, UnusablePositionsAndReleasesForgetThePreviousOne) {
    CursorShell shell;
    MouseLook look;
    Turn t = frame(look, shell, true, 100.0f, 100.0f, {1.0f, 0.0f});
    t = frame(look, shell, true, std::numeric_limits<float>::quiet_NaN(), 100.0f, t);
    EXPECT_EQ(t.yaw, 1.0f);
    EXPECT_EQ(look.has_previous, 0);
    // The jump back after the bad frame does not turn.
    t = frame(look, shell, true, 400.0f, 100.0f, t);
    EXPECT_EQ(t.yaw, 1.0f);
    t = frame(look, shell, true, std::numeric_limits<float>::infinity(), 100.0f, t);
    t = frame(look, shell, true, 0.0f, 0.0f, t);
    EXPECT_EQ(t.yaw, 1.0f);

    release_mouse_look(look, shell);
    EXPECT_FALSE(look.grabbed);
    EXPECT_TRUE(shell.cursor_visible);
    EXPECT_EQ(shell.grab_calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(look.has_previous, 0);
    // Releasing again touches nothing of the shell.
    release_mouse_look(look, shell);
    EXPECT_EQ(shell.grab_calls.size(), 2u);

    // Grabbing again: the first frame is still and the grab is asked once more.
    t = frame(look, shell, true, 800.0f, 500.0f, t);
    EXPECT_EQ(t.yaw, 1.0f);
    EXPECT_EQ(shell.grab_calls, (std::vector<bool>{true, false, true}));
}

TEST(MouseLook, PositionsAreScaledToPhysicalPixels) {
    CursorShell shell;
    shell.scale = 2.0f;
    MouseLook look;
    Turn t = frame(look, shell, true, 100.0f, 100.0f, {1.0f, 0.0f});
    t = frame(look, shell, true, 50.0f, 100.0f, t);
    // 50 logical pixels are 100 physical ones.
    EXPECT_FLOAT_EQ(t.yaw, 1.25f);
    EXPECT_EQ(look.previous[0], 100.0f);
}

}  // namespace
}  // namespace orr
