#include "platform/input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orr::platform {
namespace {

struct KeyCase {
    const char* name;
    std::vector<InputEvent> events;
    bool pressed;
    bool held;
};

TEST(InputState, KeyPressedAndHeldWithinOneFrame) {
    const KeyCode k = 'W';
    const std::vector<KeyCase> cases = {
        {"down", {KeyDown{k}}, true, true},
        {"down and up in one frame still counts as pressed", {KeyDown{k}, KeyUp{k}}, true, false},
        {"up alone", {KeyUp{k}}, false, false},
        {"auto-repeat is no press", {KeyDown{k, true}}, false, true},
        {"down, up, down", {KeyDown{k}, KeyUp{k}, KeyDown{k}}, true, true},
        {"focus lost releases the key", {KeyDown{k}, FocusChanged{false}}, true, false},
        {"no input while unfocused", {FocusChanged{false}, KeyDown{k}}, false, false},
    };
    for (const auto& c : cases) {
        InputState in;
        in.begin_frame();
        for (const auto& e : c.events) in.apply(e);
        EXPECT_EQ(in.key_pressed(k), c.pressed) << c.name;
        EXPECT_EQ(in.key_down(k), c.held) << c.name;
        EXPECT_FALSE(in.key_pressed('S')) << c.name;
    }
}

TEST(InputState, PressedIsForgottenNextFrameButHeldStays) {
    InputState in;
    in.begin_frame();
    in.apply(KeyDown{keys::ESCAPE});
    in.apply(KeyDown{keys::ESCAPE, true});
    ASSERT_EQ(in.pressed_keys().size(), 1u);
    in.begin_frame();
    EXPECT_FALSE(in.key_pressed(keys::ESCAPE));
    EXPECT_TRUE(in.key_down(keys::ESCAPE));
    in.apply(KeyUp{keys::ESCAPE});
    EXPECT_FALSE(in.key_down(keys::ESCAPE));
}

TEST(InputState, PressedKeysKeepTheirOrder) {
    InputState in;
    in.begin_frame();
    for (KeyCode k : {KeyCode{'B'}, keys::F12, KeyCode{'A'}, KeyCode{'B'}}) in.apply(KeyDown{k});
    std::vector<KeyCode> got(in.pressed_keys().begin(), in.pressed_keys().end());
    EXPECT_EQ(got, (std::vector<KeyCode>{'B', keys::F12, 'A'}));
}

TEST(InputState, MouseButtonsPressedAndHeld) {
    InputState in;
    in.begin_frame();
    in.apply(MouseButtonDown{MouseButton::Right});
    in.apply(MouseButtonUp{MouseButton::Right});
    in.apply(MouseButtonDown{MouseButton::Left});
    EXPECT_TRUE(in.mouse_pressed(MouseButton::Right));
    EXPECT_FALSE(in.mouse_down(MouseButton::Right));
    EXPECT_TRUE(in.mouse_down(MouseButton::Left));
    EXPECT_FALSE(in.mouse_pressed(MouseButton::Middle));
    in.begin_frame();
    EXPECT_FALSE(in.mouse_pressed(MouseButton::Left));
    EXPECT_TRUE(in.mouse_down(MouseButton::Left));
}

TEST(InputState, WheelIsInUnitsOf120PerNotchAndPerFrame) {
    struct Case {
        std::vector<glm::vec2> notches;
        glm::vec2 expected;
    };
    const std::vector<Case> cases = {
        {{{0.0f, 1.0f}}, {0.0f, 120.0f}},
        {{{0.0f, -1.0f}}, {0.0f, -120.0f}},
        {{{0.0f, 1.0f}, {0.0f, 1.0f}}, {0.0f, 240.0f}},
        {{{0.5f, -0.25f}}, {60.0f, -30.0f}},
        {{{0.0f, 1.0f}, {0.0f, -1.0f}}, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        InputState in;
        in.begin_frame();
        for (auto n : c.notches) in.apply(WheelMoved{n});
        EXPECT_EQ(in.wheel(), c.expected);
        in.begin_frame();
        EXPECT_EQ(in.wheel(), glm::vec2(0.0f, 0.0f));
    }
}

TEST(InputState, GrabbedCursorIsUnboundedVirtualCursor) {
    InputState in;
    in.begin_frame();
    in.apply(MouseMoved{{100.0f, 50.0f}, {0.0f, 0.0f}});
    EXPECT_EQ(in.mouse_position(), glm::vec2(100.0f, 50.0f));
    in.set_grabbed(true);
    // The window clamps the reported position; the virtual cursor follows motion only.
    for (int i = 0; i < 30; ++i) in.apply(MouseMoved{{0.0f, 0.0f}, {-40.0f, 25.0f}});
    EXPECT_EQ(in.mouse_position(), glm::vec2(100.0f - 1200.0f, 50.0f + 750.0f));
    in.set_grabbed(false);
    in.apply(MouseMoved{{7.0f, 9.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(in.mouse_position(), glm::vec2(7.0f, 9.0f));
}

TEST(InputState, TypedCharactersInOrderAcrossEvents) {
    InputState in;
    in.begin_frame();
    in.apply(TextTyped{"a`"});
    in.apply(TextTyped{"\xc2\xac~"});  // not sign, tilde
    EXPECT_EQ(std::u32string(in.typed()), U"a`\u00ac~");
    in.begin_frame();
    EXPECT_TRUE(in.typed().empty());
}

}  // namespace
}  // namespace orr::platform
