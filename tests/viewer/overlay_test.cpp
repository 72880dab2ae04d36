#include <gtest/gtest.h>

#include "interaction/test_controller.hpp"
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

TEST(Overlay, HerMovementPromptLedgeThenHeldRopeThenARopeInReach) {
    // A rope hangs from (0, 0, 200), 150 long; the floor box lies below z 0.
    const BoxCorners floor[] = {{Vec3(-512.0f, -512.0f, -64.0f), Vec3(512.0f, 512.0f, 0.0f)}};
    CollisionWorld world = build_box_world(floor);
    RopeEntity rope;
    rope.entity = 9;
    rope.top = Vec3(0.0f, 0.0f, 200.0f);
    rope.length = 150.0f;
    world.movement.ropes = {rope};
    struct Case {
        const char* name;
        Vec3 feet;
        bool ledge;
        bool holds_rope;
        std::optional<std::string_view> prompt;
    };
    const Case cases[] = {
        {"rope 60 away: its span is 60 from the point 48 above her feet", Vec3(60, 0, 52), false, false,
         ROPE_NEAR_PROMPT},
        {"rope 80 away is out of reach", Vec3(80, 0, 52), false, false, std::nullopt},
        {"holding the rope", Vec3(10, 0, 52), false, true, ROPE_HELD_PROMPT},
        {"hanging from a ledge beside the rope", Vec3(10, 0, 52), true, true, LEDGE_PROMPT},
        {"far from everything", Vec3(400, 400, 0), false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player body = fresh_player_body(c.feet);
        if (c.ledge) body.ledge = Hang{};
        if (c.holds_rope) body.rope = RopeGrip{9, 100.0f, 0.0f};
        const std::optional<std::string> got = movement_prompt_text(body, world);
        if (c.prompt) {
            EXPECT_EQ(got, std::string(*c.prompt));
        } else {
            EXPECT_EQ(got, std::nullopt);
        }
    }
}

class ObjectiveController : public interaction::test::TestController<ObjectiveController> {
public:
    explicit ObjectiveController(std::optional<std::string> text) : text_(std::move(text)) {}
    std::optional<std::string> objective_text() const override { return text_; }

private:
    std::optional<std::string> text_;
};

TEST(Overlay, HelpObjectiveFromTheFirstControllerElseTheStory) {
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> controllers;
        std::string map;
        std::optional<std::string> objective;
    };
    const std::string village = "Explore the village; approach its gnomes and press E to talk.";
    const Case cases[] = {
        {"the story's village line", {}, "gvillage", village},
        {"a silent controller leaves it to the story", {std::nullopt}, "gvillage", village},
        {"the first controller that names one", {std::nullopt, "Find the key.", "Not this."}, "gvillage",
         "Find the key."},
        {"a map without any", {std::nullopt}, "demo", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<interaction::World> built = interaction::build_world_from_entities(BspMap{});
        ASSERT_TRUE(built.has_value());
        interaction::World& world = *built;
        for (const auto& text : c.controllers) {
            world.controllers.push_back({nullptr, "m", std::nullopt, std::make_unique<ObjectiveController>(text)});
        }
        story::StoryRuntime story;
        story.map = c.map;
        EXPECT_EQ(help_objective_text(&world, story), c.objective);
    }
    story::StoryRuntime school;
    school.map = "skool2";
    EXPECT_EQ(help_objective_text(nullptr, school),
              "Explore the east gymnasium. E uses its lever; the Elder Gnome waits above.");
}

class FadeController : public interaction::test::TestController<FadeController> {
public:
    explicit FadeController(std::optional<interaction::ScreenFade> fade) : fade_(fade) {}
    std::optional<interaction::ScreenFade> screen_fade() const override { return fade_; }

private:
    std::optional<interaction::ScreenFade> fade_;
};

TEST(Overlay, TheFirstControllerFadeCoversTheScreen) {
    Result<interaction::World> built = interaction::build_world_from_entities(BspMap{});
    ASSERT_TRUE(built.has_value());
    interaction::World& world = *built;
    EXPECT_FALSE(controller_screen_fade(world));
    world.controllers.push_back({nullptr, "m", std::nullopt, std::make_unique<FadeController>(std::nullopt)});
    EXPECT_FALSE(controller_screen_fade(world));
    world.controllers.push_back({nullptr, "m", std::nullopt,
                                 std::make_unique<FadeController>(interaction::ScreenFade{Vec3(1, 0, 0), 0.5f})});
    world.controllers.push_back({nullptr, "m", std::nullopt,
                                 std::make_unique<FadeController>(interaction::ScreenFade{Vec3(0, 0, 1), 1.0f})});
    const auto fade = controller_screen_fade(world);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->colour, Vec3(1, 0, 0));
    EXPECT_EQ(fade->opacity, 0.5f);
}

TEST(Overlay, PointerImageSizeFollowsTheScreenWidth) {
    struct Case {
        glm::vec2 screen;
        glm::uvec2 image;
        platform::Rect rect;
    };
    const Case cases[] = {
        {{1200.0f, 800.0f}, {32u, 48u}, {10.0f, 20.0f, 48.0f, 72.0f}},  // p = 2
        {{3840.0f, 2160.0f}, {32u, 32u}, {10.0f, 20.0f, 48.0f, 48.0f}},  // p capped at 2
        {{300.0f, 200.0f}, {32u, 16u}, {10.0f, 20.0f, 18.0f, 9.0f}},     // p raised to 0.75
        {{900.0f, 600.0f}, {0u, 16u}, {10.0f, 20.0f, 36.0f, 0.0f}},      // an empty image
    };
    for (const Case& c : cases) EXPECT_EQ(pointer_rect({10.0f, 20.0f}, c.screen, c.image), c.rect);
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
    Player body = fresh_player_body(Vec3(0));
    EXPECT_EQ(help_movement(body, false), HelpMovement::Walking);
    body.swimming = true;
    EXPECT_EQ(help_movement(body, false), HelpMovement::Water);
    EXPECT_EQ(help_control_lines(input, preferences, help_movement(body, false))[0],
              "W A S D swim   Space rise   Ctrl dive   E use");
    body.rope = RopeGrip{};
    EXPECT_EQ(help_control_lines(input, preferences, help_movement(body, false))[0],
              "W A S D swing   Space / Ctrl climb   E release");
    EXPECT_EQ(help_movement(body, true), HelpMovement::Flying);
    EXPECT_EQ(resume_subtitle(input, preferences), "P or click to resume");
    input.pad_active = true;
    const std::array<std::string, 7> pad = help_control_lines(input, preferences, HelpMovement::Walking);
    EXPECT_TRUE(pad[0].starts_with("Left stick: move   ")) << pad[0];
    EXPECT_TRUE(pad[6].starts_with("Start: menus")) << pad[6];
    EXPECT_EQ(resume_subtitle(input, preferences), "A or Start to resume");
}

}  // namespace
}  // namespace orr
