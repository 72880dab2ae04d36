// Actions, pads and suppression against a shell whose devices, clock and pads
// the test sets frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "input/input_state.hpp"
#include "platform/fake_shell.hpp"

namespace orr {
namespace {

namespace keys = platform::keys;

using DeviceShell = test::FakeShell;

platform::PadState pad_with(std::uint32_t buttons, std::uint8_t right_trigger = 0, std::int16_t lx = 0,
                            std::int16_t ly = 0) {
    platform::PadState pad;
    pad.buttons = static_cast<std::uint16_t>(buttons);
    pad.right_trigger = right_trigger;
    pad.thumb_lx = lx;
    pad.thumb_ly = ly;
    return pad;
}

class InputTest : public ::testing::Test {
protected:
    DeviceShell shell;
    Preferences preferences;
    InputState state;

    void frame(std::vector<platform::InputEvent> events = {}, bool enabled = true) {
        shell.devices.begin_frame();
        for (const platform::InputEvent& event : events) shell.devices.apply(event);
        update_input_devices(state, preferences, shell, enabled);
        shell.now += shell.step;
    }
    bool pressed(std::string_view name) {
        return action_pressed(state, preferences, shell.devices, name, ActionMode::Pressed);
    }
    bool held(std::string_view name) { return action_pressed(state, preferences, shell.devices, name, ActionMode::Held); }
};

float length(Stick s) { return std::sqrt(s.x * s.x + s.y * s.y); }

TEST(DeadZone, RadialDeadZoneCases) {
    struct Case {
        std::int16_t x, y;
        float dead_zone;
        float expected_length;
        float tolerance;
    };
    const std::int16_t at_zone = 7864;  // 0.24 of full deflection, near enough
    const Case cases[] = {
        {0, 0, 0.24f, 0.0f, 0.0f},
        {at_zone, 0, static_cast<float>(at_zone) / 32767.0f, 0.0f, 0.0f},  // on the edge: exactly nothing
        {0, -at_zone, static_cast<float>(at_zone) / 32767.0f, 0.0f, 0.0f},
        {20316, 0, 0.24f, 0.5f, 1e-4f},  // 0.62 gives 0.5
        {0, 20316, 0.24f, 0.5f, 1e-4f},
        {32767, 32767, 0.24f, 1.0f, 1e-6f},  // a corner is capped at full length
        {-32768, -32768, 0.24f, 1.0f, 1e-6f},
        {32767, 0, 0.4f, 1.0f, 1e-6f},
    };
    for (const Case& c : cases) {
        const Stick s = dead_zone_stick(c.x, c.y, c.dead_zone);
        if (c.expected_length == 0.0f) {
            EXPECT_EQ(s, Stick{}) << c.x << "," << c.y;
        } else {
            EXPECT_NEAR(length(s), c.expected_length, c.tolerance) << c.x << "," << c.y;
            // The direction is the stick's own.
            EXPECT_EQ(std::signbit(s.x), std::signbit(static_cast<float>(c.x))) << c.x << "," << c.y;
            EXPECT_EQ(s.y > 0.0f, c.y > 0) << c.x << "," << c.y;
        }
    }
}

TEST(PadButtons, NamesAndBits) {
    struct Case {
        const char* name;
        std::uint32_t bit;
    };
    const Case cases[] = {{"D Up", 0x1},     {"D Right", 0x8}, {"Start", 0x10},    {"Back", 0x20},
                          {"R Stick", 0x80}, {"LB", 0x100},    {"A", 0x1000},      {"Y", 0x8000},
                          {"LT", 0x10000},   {"RT", 0x20000},  {"None", 0},        {"a", 0},
                          {"", 0},           {"Mouse 1", 0}};
    for (const Case& c : cases) EXPECT_EQ(pad_button_bit(c.name), c.bit) << c.name;
}

TEST(PadButtons, DefaultPadBindingsFollowTheDefaultKeys) {
    struct Case {
        const char* key;
        const char* pad;
    };
    const Case cases[] = {{"Space", "A"},       {"E", "X"},           {"Shift", "L Stick"}, {"Ctrl", "B"},
                          {"Mouse 1", "RT"},    {"Wheel Down", "RB"}, {"Tab", "Back"},      {"R", "D Left"},
                          {"W", "None"},        {"F5", "None"},       {"F3", "None"},       {"nothing", "None"}};
    for (const Case& c : cases) EXPECT_EQ(default_pad_binding(c.key), c.pad) << c.key;
}

TEST_F(InputTest, TriggerCountsFromThirtyOne) {
    shell.pads[0] = pad_with(0);
    frame();
    struct Case {
        std::uint8_t trigger;
        bool attack;
    };
    for (const Case c : {Case{30, false}, Case{31, true}, Case{0, false}, Case{255, true}}) {
        shell.pads[0] = pad_with(0, c.trigger);
        frame();
        EXPECT_EQ(held("Mouse 1"), c.attack) << int(c.trigger);
    }
}

TEST_F(InputTest, ActionsFollowTheBindingsOfTheirSlot) {
    preferences.bindings[0] = "Up";  // "Forward" moved to the arrow key
    preferences.bindings[26] = "None";
    frame({platform::KeyDown{keys::UP}});
    EXPECT_TRUE(held("W"));
    EXPECT_TRUE(pressed("W"));
    EXPECT_FALSE(held("Up"));  // "Look up" is unbound now
    frame({platform::KeyUp{keys::UP}, platform::KeyDown{'W'}});
    EXPECT_FALSE(held("W"));
    // A name that is no default key is asked of the keyboard directly.
    frame({platform::KeyDown{keys::F1 + 2}});
    EXPECT_TRUE(pressed("F3"));
    EXPECT_TRUE(key_action(state, preferences, shell.devices, keys::F1 + 2, ActionMode::Pressed));
    frame({platform::KeyDown{keys::ESCAPE}});
    EXPECT_TRUE(key_action(state, preferences, shell.devices, keys::ESCAPE, ActionMode::Pressed));
    EXPECT_FALSE(key_action(state, preferences, shell.devices, keys::ESCAPE + 1, ActionMode::Held));
}

TEST_F(InputTest, WheelAndMouseNames) {
    frame({platform::WheelMoved{{0.0f, 120.0f}}, platform::MouseButtonDown{platform::MouseButton::Middle}});
    EXPECT_TRUE(pressed("Wheel Up"));
    EXPECT_TRUE(held("Wheel Up"));
    EXPECT_FALSE(pressed("Wheel Down"));
    EXPECT_TRUE(binding_name_matches(shell.devices, "Mouse 3", ActionMode::Pressed));
    EXPECT_FALSE(binding_name_matches(shell.devices, "Mouse 1", ActionMode::Held));
    EXPECT_FALSE(binding_name_matches(shell.devices, "None", ActionMode::Held));
    frame();
    EXPECT_FALSE(binding_name_matches(shell.devices, "Mouse 3", ActionMode::Pressed));
    EXPECT_TRUE(binding_name_matches(shell.devices, "Mouse 3", ActionMode::Held));
}

TEST_F(InputTest, NothingCountsInTheBackground) {
    frame({platform::KeyDown{'W'}});
    EXPECT_TRUE(held("W"));
    frame({}, false);
    for (const char* name : {"W", "Escape", "F3", "Mouse 1"}) {
        EXPECT_FALSE(held(name)) << name;
        EXPECT_FALSE(pressed(name)) << name;
    }
    EXPECT_FALSE(key_action(state, preferences, shell.devices, keys::ESCAPE, ActionMode::Held));
    // Held across the focus change: still nothing until released and pressed again.
    frame();
    EXPECT_FALSE(held("W"));
    frame({platform::KeyUp{'W'}});
    frame({platform::KeyDown{'W'}});
    EXPECT_TRUE(pressed("W"));
}

TEST_F(InputTest, PadHeldWhilePluggedInOrRefocusedWaitsForItsRelease) {
    struct Case {
        const char* what;
        bool lose_focus;
    };
    for (const Case c : {Case{"plugged in", false}, Case{"focus back", true}}) {
        state = InputState{};
        shell.pads[0].reset();
        frame();
        // Button A held, the left stick off-centre, the right stick centred.
        const platform::PadState holding = pad_with(pad_button_bit("A"), 0, 30000, 0);
        if (c.lose_focus) {
            shell.pads[0] = pad_with(0);
            shell.now += PAD_POLL_INTERVAL;
            frame();
            shell.pads[0] = holding;
            frame({}, false);
        } else {
            shell.now += PAD_POLL_INTERVAL;
            shell.pads[0] = holding;
        }
        frame();
        EXPECT_FALSE(held("Space")) << c.what;
        EXPECT_FALSE(pressed("Space")) << c.what;
        EXPECT_EQ(state.left_stick, Stick{}) << c.what;
        frame();
        EXPECT_FALSE(held("Space")) << c.what;
        // Released and pressed again: it counts; the stick still waits for rest.
        shell.pads[0] = pad_with(0, 0, 30000, 0);
        frame();
        shell.pads[0] = holding;
        frame();
        EXPECT_TRUE(pressed("Space")) << c.what;
        EXPECT_EQ(state.left_stick, Stick{}) << c.what;
        shell.pads[0] = pad_with(0);
        frame();
        shell.pads[0] = pad_with(0, 0, 30000, 0);
        frame();
        EXPECT_GT(state.left_stick.x, 0.0f) << c.what;
    }
}

TEST_F(InputTest, AbsentPadsAreAskedForAtMostOncePerSecond) {
    frame();
    EXPECT_EQ(shell.pad_queries, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(state.pad_index, NO_PAD_INDEX);
    shell.pads[2] = pad_with(0);
    shell.pad_queries.clear();
    for (double at : {0.5, 0.999}) {
        shell.now = at;
        frame();
    }
    EXPECT_TRUE(shell.pad_queries.empty());
    EXPECT_EQ(state.pad_connected, 0u);
    shell.now = PAD_POLL_INTERVAL;
    frame();
    EXPECT_EQ(state.pad_connected, 1u);
    EXPECT_EQ(state.pad_index, 2u);
    // Connected: one query of its own slot per frame.
    shell.pad_queries.clear();
    frame();
    EXPECT_EQ(shell.pad_queries, (std::vector<std::uint32_t>{2}));
}

TEST_F(InputTest, MenuDirectionRepeats) {
    struct Case {
        const char* what;
        float frame_time;
        platform::PadState pad;
        std::vector<int> fired_frames;
    };
    const Case cases[] = {
        {"d-pad", 0.05f, pad_with(pad_button_bit("D Down")), {0, 8, 11, 14}},
        {"stick", 0.05f, pad_with(0, 0, 0, -30000), {0, 8, 11, 14}},
        // A long frame advances the timer by only 0.1 s.
        {"long frames", 0.5f, pad_with(pad_button_bit("D Down")), {0, 4, 6, 8, 10, 12, 14}},
    };
    for (const Case& c : cases) {
        state = InputState{};
        shell.step = c.frame_time;
        shell.pads[0] = pad_with(0);
        frame();
        shell.pads[0] = c.pad;
        std::vector<int> fired;
        for (int f = 0; f < 15; ++f) {
            frame();
            EXPECT_EQ(state.nav_held, NAV_DOWN) << c.what;
            if (state.nav_fired == NAV_DOWN) fired.push_back(f);
        }
        EXPECT_EQ(fired, c.fired_frames) << c.what;
    }
}

TEST_F(InputTest, LabelsFollowTheDeviceUsedLast) {
    shell.pads[0] = pad_with(0);
    frame({platform::KeyDown{'W'}});
    EXPECT_EQ(action_binding_label(state, preferences, "Mouse 1"), "Mouse 1");
    shell.pads[0] = pad_with(pad_button_bit("X"));
    frame();
    EXPECT_TRUE(state.pad_active);
    EXPECT_EQ(action_binding_label(state, preferences, "Mouse 1"), "RT");
    EXPECT_EQ(action_binding_label(state, preferences, "W"), "W");  // no pad binding
    EXPECT_EQ(action_binding_label(state, preferences, "F3"), "F3");
    frame({platform::WheelMoved{{0.0f, -120.0f}}});
    EXPECT_FALSE(state.pad_active);
    EXPECT_EQ(action_binding_label(state, preferences, "Mouse 1"), "Mouse 1");
}

TEST_F(InputTest, UnpluggingTheActivePadIsReportedForOneFrame) {
    struct Case {
        const char* what;
        bool pad_used_last;
        std::vector<bool> lost;
    };
    const Case cases[] = {{"pad active", true, {true, false, false}}, {"keyboard active", false, {false, false, false}}};
    for (const Case& c : cases) {
        state = InputState{};
        shell.pads[0] = pad_with(0);
        frame();
        shell.pads[0] = pad_with(pad_button_bit("A"));
        frame();
        if (!c.pad_used_last) frame({platform::KeyDown{'E'}});
        shell.pads[0].reset();
        std::vector<bool> lost;
        for (int f = 0; f < 3; ++f) {
            frame();
            lost.push_back(state.pad_lost);
        }
        EXPECT_EQ(lost, c.lost) << c.what;
    }
}

TEST_F(InputTest, SuppressionTakesControlUntilRelease) {
    shell.pads[0] = pad_with(0);
    frame();
    shell.pads[0] = pad_with(pad_button_bit("B"), 0, 0, 30000);
    frame({platform::KeyDown{'E'}, platform::MouseButtonDown{platform::MouseButton::Left}});
    frame();
    EXPECT_TRUE(held("Ctrl"));  // B
    suppress_held_inputs(state, shell.devices);
    EXPECT_EQ(state.suppressed_names, (std::set<std::string, std::less<>>{"E", "Mouse 1"}));
    EXPECT_EQ(state.held_buttons, 0u);
    EXPECT_EQ(state.left_stick, Stick{});
    for (const char* name : {"E", "Mouse 1", "Ctrl"}) EXPECT_FALSE(held(name)) << name;
    frame();
    for (const char* name : {"E", "Mouse 1", "Ctrl"}) EXPECT_FALSE(held(name)) << name;
    EXPECT_EQ(state.left_stick, Stick{});
    frame({platform::KeyUp{'E'}});
    frame({platform::KeyDown{'E'}});
    EXPECT_TRUE(held("E"));
    EXPECT_FALSE(held("Mouse 1"));
}

}  // namespace
}  // namespace orr
