#include <gtest/gtest.h>

#include "ui/ui_layout.hpp"
#include "viewer/notices.hpp"
#include "viewer/overlay.hpp"

namespace orr {
namespace {

TEST(Overlay, NoticeTopFollowsTheInterfaceScale) {
    EXPECT_FLOAT_EQ(80.0f * ui_scale({1920.0f, 1080.0f}), 96.0f);
    EXPECT_FLOAT_EQ(80.0f * ui_scale({1280.0f, 720.0f}), 80.0f);
    EXPECT_NEAR(80.0f * ui_scale({800.0f, 600.0f}), 71.11f, 0.01f);
}

TEST(Overlay, AirSecondsLeftRoundUp) {
    EXPECT_EQ(air_countdown_text(0.2, false), "Air  5");
    EXPECT_EQ(air_countdown_text(4.1, false), "Air  1");
    EXPECT_EQ(air_countdown_text(6.0, false), "Air  0");
    EXPECT_EQ(air_countdown_text(0.0, true), "Air  20");
    EXPECT_EQ(air_countdown_text(19.5, true), "Air  1");
}

TEST(Overlay, TheSelectedOwnedToyIsAnnounced) {
    HudAssets hud;
    Stats stats;
    stats.selected = 3;
    announce_selected_weapon(hud, stats);
    EXPECT_EQ(hud.notice.remaining, 0.0f);
    stats.owned[3] = 1;
    announce_selected_weapon(hud, stats);
    EXPECT_EQ(hud.notice.text, "Jackbomb");
    EXPECT_FLOAT_EQ(hud.notice.remaining, 3.5f);
    stats.selected = 12;
    hud.notice = {};
    announce_selected_weapon(hud, stats);
    EXPECT_EQ(hud.notice.text, "");
}

TEST(Overlay, UsePromptChoiceOrder) {
    const std::optional<std::string> move = "Forward or Space pull up / A-D move along edge / Back or Ctrl let go";
    const std::optional<std::string> talk = "E  Talk to Elder Gnome";
    const std::optional<std::string> use = "E  Open";
    struct Case {
        UsePromptInputs in;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {{true, false, move, false, talk, use}, std::nullopt},
        {{false, true, move, false, talk, use}, std::nullopt},
        {{false, false, move, true, talk, use}, move},
        {{false, false, std::nullopt, true, talk, use}, use},
        {{false, false, std::nullopt, true, talk, std::nullopt}, std::nullopt},
        {{false, false, std::nullopt, false, talk, use}, talk},
        {{false, false, std::nullopt, false, std::nullopt, use}, use},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(choose_use_prompt(c.in), c.chosen);
    EXPECT_EQ(with_use_key_label("E  Open / E / F", "F"), "F  Open / F / F");
    EXPECT_EQ(with_use_key_label("E  Talk", "Mouse 3"), "Mouse 3  Talk");
}

TEST(Overlay, HelpPageHasSevenControlLines) {
    const Preferences preferences;
    InputState input;
    const std::array<std::string, 7> walking = help_control_lines(input, preferences, HelpMovement::Walking);
    EXPECT_EQ(walking[0], "W A S D move   Space jump   Shift run   E interact");
    EXPECT_EQ(walking[1], "Mouse / look keys: look   V: change view");
    EXPECT_EQ(walking[2], "Mouse 1 / Mouse 2: primary / alternate attack");
    EXPECT_EQ(walking[3], "Wheel Up / Wheel Down: toy   I: inventory");
    EXPECT_EQ(walking[4], "C: Cheshire hints    E: advance dialogue");
    EXPECT_EQ(walking[5], "R: recover    Save / Load in the main menu");
    EXPECT_EQ(walking[6], "Esc: menus   Tab: chapters   H: help");
    EXPECT_EQ(help_control_lines(input, preferences, HelpMovement::Flying)[0],
              "W A S D move   Q / E down / up   Shift faster");
    EXPECT_EQ(resume_subtitle(input, preferences), "P or click to resume");
    input.pad_active = true;
    const std::array<std::string, 7> pad = help_control_lines(input, preferences, HelpMovement::Walking);
    EXPECT_TRUE(pad[0].starts_with("Left stick: move   ")) << pad[0];
    EXPECT_TRUE(pad[6].starts_with("Start: menus")) << pad[6];
    EXPECT_EQ(resume_subtitle(input, preferences), "A or Start to resume");
}

}  // namespace
}  // namespace orr
