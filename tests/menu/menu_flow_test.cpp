#include "menu/menu_flow.hpp"

#include <gtest/gtest.h>

#include "audio/sound_manager.hpp"
#include "menu/menu_draw.hpp"
#include "menu/menu_pages.hpp"
#include "menu/menu_set.hpp"
#include "menu/menu_test_pack.hpp"
#include "menu/navigation.hpp"
#include "platform/headless.hpp"
#include "platform/keys.hpp"

namespace orr {
namespace {

namespace k = platform::keys;
using platform::InputEvent;

std::vector<InputEvent> key(platform::KeyCode code) { return {platform::KeyDown{code}, platform::KeyUp{code}}; }
std::vector<InputEvent> click(glm::vec2 at) {
    return {platform::MouseMoved{at, {0.0f, 0.0f}}, platform::MouseButtonDown{platform::MouseButton::Left},
            platform::MouseButtonUp{platform::MouseButton::Left}};
}

// A run of the menu on a headless window, the menu set built from the demo menus.
class MenuFlow : public ::testing::Test {
protected:
    void SetUp() override {
        auto built = build_menu_set(pack_.pack(), gpu_);
        ASSERT_TRUE(built) << built.error().full();
        set_ = std::move(*built);
    }
    void open(MenuPageKind kind, bool front_end) {
        set_.front_end = front_end;
        open_menu_page(set_, {kind, 0}, preferences_, sound_.settings(), 0.0, {-1.0f, -1.0f});
    }
    // Frame n gets events[n]; the run's result, or none when it runs out of frames.
    std::optional<MenuResult> run(std::vector<std::vector<InputEvent>> frames,
                                  std::optional<std::uint64_t> close_at = std::nullopt) {
        platform::HeadlessShell shell_{platform::HeadlessConfig{}};
        for (std::size_t i = 0; i < frames.size(); ++i) shell_.script(i, frames[i]);
        if (close_at) shell_.script_close(*close_at);
        std::optional<MenuResult> result;
        MenuServices services = default_menu_services(shell_, preferences_, sound_, input_, nullptr);
        services.save_preferences = [this](const Preferences& p) -> Result<void> {
            if (preferences_fail_) return make_error("disk full");
            saved_ = p;
            return ok();
        };
        services.save_audio = [](const audio::AudioSettings&) -> Result<void> { return ok(); };
        auto entry = [&](platform::Shell& shell) -> Task<Result<void>> {
            shell.prevent_quit();  // as the session does: a close request reaches the menu
            result = co_await run_menu(set_, services);
            co_return ok();
        };
        (void)shell_.run(entry, frames.size() + 1);
        return result;
    }
    platform::NullGpu gpu_;
    test::TestPack pack_{test::menu_pack_entries()};
    UiAssetsCacheScope cache_;
    MenuSet set_;
    Preferences preferences_;
    audio::SoundManager sound_;
    InputState input_;
    std::optional<Preferences> saved_;
    bool preferences_fail_ = false;
};

TEST_F(MenuFlow, FrontEndShortcuts) {
    struct Case {
        std::vector<InputEvent> input;
        std::optional<MenuResult> result;
        std::uint8_t page_after;
    };
    const std::vector<Case> cases{
        {key(k::TAB), MenuResult{MenuCloseResult::Chapters, 0}, 0},
        {key('C'), MenuResult{MenuCloseResult::Coop, 0}, NO_MENU_PAGE},
        {key(k::ESCAPE), std::nullopt, 0},
        {key(k::ENTER), std::nullopt, static_cast<std::uint8_t>(MenuPageKind::NewGame)},
    };
    for (const Case& c : cases) {
        open(MenuPageKind::Main, true);
        EXPECT_EQ(run({{}, c.input}), c.result);
        EXPECT_EQ(set_.page, c.page_after);
    }
}

TEST_F(MenuFlow, EscapeResumesTheGameAndQuitEndsIt) {
    open(MenuPageKind::Main, false);
    EXPECT_EQ(run({{}, key(k::ESCAPE)}), (MenuResult{MenuCloseResult::Resume, 0}));
    EXPECT_FALSE(set_.open());
    open(MenuPageKind::Quit, false);
    EXPECT_EQ(run({{}, key('Y')}), (MenuResult{MenuCloseResult::Quit, 0}));
    open(MenuPageKind::Main, false);
    EXPECT_EQ(run({{}, {}}, 1), (MenuResult{MenuCloseResult::Quit, 0}));
}

TEST_F(MenuFlow, FocusWrapsAroundThePage) {
    open(MenuPageKind::Main, true);
    run({{}, key(k::UP)});
    EXPECT_EQ(set_.focus, 4u);  // the front end's five items: Up from the first gives the last
    run({{}, key(k::DOWN)});
    EXPECT_EQ(set_.focus, 0u);
}

TEST_F(MenuFlow, NewGameInTheFrontEndStartsAtOnce) {
    open(MenuPageKind::NewGame, true);
    EXPECT_EQ(run({{}, key(k::DOWN), key(k::DOWN), key(k::ENTER)}), (MenuResult{MenuCloseResult::NewGame, 2}));
}

TEST_F(MenuFlow, BindingCaptureRefusesReservedKeysAndSwaps) {
    open(MenuPageKind::Controls, false);
    // Focus 1 is the first binding row ("Forward", W).
    run({{}, key(k::DOWN), key(k::ENTER), key(k::F1)});
    EXPECT_EQ(set_.binding_capture, 0u);
    EXPECT_EQ(set_.notice, RESERVED_CONTROL_NOTICE);
    run({{}, key('S')});
    EXPECT_FALSE(set_.binding_capture);
    EXPECT_EQ(set_.controls.bindings[0], "S");
    EXPECT_EQ(set_.controls.bindings[1], "W");  // the row that had S takes W
    run({{}, key(k::ENTER), key(k::ESCAPE)});
    EXPECT_FALSE(set_.binding_capture);
    EXPECT_EQ(set_.controls.bindings[0], "S");
    EXPECT_EQ(preferences_.bindings[0], "W");  // the live settings wait for Apply
}

TEST_F(MenuFlow, ApplyKeepsTheEditsOnlyWhenTheyAreSaved) {
    open(MenuPageKind::Game, false);
    // Row 1 (invert mouse) toggled with Right, then the Apply item chosen.
    const std::size_t apply = build_menu_page(set_, {MenuPageKind::Game, 0}).size() - 2;
    std::vector<std::vector<InputEvent>> frames{{}, key(k::DOWN), key(k::RIGHT)};
    for (std::size_t i = 1; i < apply; ++i) frames.push_back(key(k::DOWN));
    frames.push_back(key(k::ENTER));
    preferences_fail_ = true;
    run(frames);
    EXPECT_EQ(set_.notice, "Could not save settings: disk full");
    EXPECT_FALSE(preferences_.invert_mouse);
    preferences_fail_ = false;
    run({{}, key(k::ENTER)});
    EXPECT_EQ(set_.notice, SETTINGS_SAVED_NOTICE);
    EXPECT_TRUE(preferences_.invert_mouse);
    ASSERT_TRUE(saved_);
    EXPECT_TRUE(saved_->invert_mouse);
    EXPECT_EQ(set_.page, static_cast<std::uint8_t>(MenuPageKind::Settings));
}

TEST_F(MenuFlow, SaveAndLoadRefusals) {
    open(MenuPageKind::LoadSave, false);
    set_.selected_slot = AUTO_DISPLAY_SLOT;
    const std::vector<MenuItem> items = build_menu_page(set_, {MenuPageKind::LoadSave, 0});
    std::size_t save = 0, load = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].action.kind == MenuActionKind::Save) save = i;
        if (items[i].action.kind == MenuActionKind::Load) load = i;
    }
    const auto centre = [&](std::size_t i) {
        const TextTransform t = menu_screen_transform({1200.0f, 680.0f});
        const MenuRect r = items[i].rect;
        return t.origin + t.scale * glm::vec2(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    };
    run({{}, click(centre(save))});
    EXPECT_EQ(set_.notice, AUTO_SLOT_SAVE_NOTICE);
    run({{}, click(centre(load))});
    EXPECT_EQ(set_.notice, NO_USABLE_SAVE_IN_GAME_NOTICE);
    // Slot 1 has no file: Save closes at once with save slot 2, leaving the load/save page open.
    EXPECT_EQ(run({{}, click(centre(0)), click(centre(save))}), (MenuResult{MenuCloseResult::Save, 2}));
    EXPECT_EQ(set_.page, static_cast<std::uint8_t>(MenuPageKind::LoadSave));
    set_.no_game = true;
    run({{}, click(centre(save))});
    EXPECT_EQ(set_.notice, CAMPAIGN_COMPLETE_SAVE_NOTICE);
}

TEST(MenuScreen, TheVirtualScreenIsCentredAndScaled) {
    struct Case {
        glm::vec2 window;
        float scale;
        glm::vec2 origin;
    };
    for (const Case& c : {Case{{1280.0f, 720.0f}, 1.5f, {160.0f, 0.0f}}, Case{{800.0f, 1200.0f}, 1.25f, {0.0f, 300.0f}},
                          Case{{0.0f, 0.0f}, 0.001f, {-0.32f, -0.24f}}}) {
        const TextTransform t = menu_screen_transform(c.window);
        EXPECT_FLOAT_EQ(t.scale, c.scale);
        EXPECT_FLOAT_EQ(t.origin.x, c.origin.x);
        EXPECT_FLOAT_EQ(t.origin.y, c.origin.y);
    }
    // At 800 x 1200 the item at (100, 100, 50, 20) covers pixels 125..187.5 across and 425..450 down.
    std::vector<MenuItem> items(2);
    items[0].rect = {100.0f, 100.0f, 50.0f, 20.0f};
    items[1].rect = {90.0f, 90.0f, 100.0f, 100.0f};
    const TextTransform t = menu_screen_transform({800.0f, 1200.0f});
    struct Hover {
        glm::vec2 pixel;
        std::optional<std::size_t> item;
    };
    for (const Hover& h : {Hover{{125.0f, 425.0f}, 0}, Hover{{187.4f, 449.9f}, 0}, Hover{{187.5f, 430.0f}, 1},
                           Hover{{125.0f, 450.0f}, 1}, Hover{{100.0f, 400.0f}, std::nullopt}}) {
        EXPECT_EQ(hovered_item(items, to_menu_point(t, h.pixel)), h.item) << h.pixel.x << ", " << h.pixel.y;
    }
}

TEST(MenuScreen, SliderIndicatorsAndFractions) {
    platform::NullGpu gpu;  // before the set: its textures go first
    MenuSet set;
    EXPECT_EQ(slider_indicator_size(set, {0.0f, 0.0f, 200.0f, 16.0f}), glm::vec2(16.0f, 16.0f));
    std::vector<std::uint8_t> pixels(32 * 64 * 4, 255);
    set.textures.emplace("ui/control/hslider_indicator", *gpu.create_texture(32, 64, pixels));
    EXPECT_EQ(slider_indicator_size(set, {0.0f, 0.0f, 200.0f, 16.0f}), glm::vec2(8.0f, 16.0f));
    EXPECT_EQ(slider_indicator_size(set, {0.0f, 0.0f, 4.0f, 16.0f}), glm::vec2(4.0f, 16.0f));
    struct Fraction {
        MenuPageKind page;
        std::uint64_t row;
        std::function<void(MenuSet&)> set_value;
        float fraction;
    };
    const std::vector<Fraction> cases{
        {MenuPageKind::Game, 0, [](MenuSet& m) { m.controls.sensitivity = 3.0f; }, 1.0f},
        {MenuPageKind::Game, 0, [](MenuSet& m) { m.controls.sensitivity = 0.2f; }, 0.0f},
        {MenuPageKind::Game, 2, [](MenuSet& m) { m.controls.camera_distance = 250.0f; }, 1.0f},
        {MenuPageKind::Game, 2, [](MenuSet& m) { m.controls.camera_distance = 50.0f; }, 0.0f},
        {MenuPageKind::Controls, 40, [](MenuSet& m) { m.controls.pad_deadzone = 0.25f; }, 0.5f},
        {MenuPageKind::Audio, 1, [](MenuSet& m) { m.audio.effects_volume = 0.7f; }, 0.7f},
    };
    for (const Fraction& c : cases) {
        c.set_value(set);
        const auto f = settings_slider_fraction(set, c.page, c.row);
        ASSERT_TRUE(f);
        EXPECT_NEAR(*f, c.fraction, 1e-6f) << static_cast<int>(c.page) << " row " << c.row;
    }
    EXPECT_FALSE(settings_slider_fraction(set, MenuPageKind::Game, 1));
}

TEST(MenuScreen, FootersByPageAndMode) {
    MenuSet set;
    struct Case {
        MenuPageKind page;
        std::function<void(MenuSet&)> mode;
        std::size_t items;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {MenuPageKind::Main, [](MenuSet& m) { m.front_end = true; }, 5, "Tab: chapters"},
        {MenuPageKind::Main, [](MenuSet& m) { m.front_end = false; }, 6, "Tab: chapters   Esc: back to game"},
        {MenuPageKind::Main, [](MenuSet& m) { m.pad_navigation = true; }, 6,
         "Tab: chapters   Start / B: back to game"},
        {MenuPageKind::Main, [](MenuSet&) {}, 0, std::nullopt},
        {MenuPageKind::Controls, [](MenuSet& m) { m.binding_capture = 3; }, 4,
         "Press a button   Start / Esc cancel   Delete clear"},
        {MenuPageKind::Controls, [](MenuSet& m) { m.pad_view = false; }, 4,
         "Press a key, mouse button or wheel   Esc cancels"},
        {MenuPageKind::Video, [](MenuSet& m) { m.binding_capture.reset(); }, 4,
         "D-pad / stick: browse   A: select   B: back"},
        {MenuPageKind::Settings, [](MenuSet&) {}, 4, "1 Video   2 Audio   3 Controls   4 Game"},
        {MenuPageKind::Quit, [](MenuSet&) {}, 4, std::nullopt},
    };
    set.pad_view = true;
    for (const Case& c : cases) {
        c.mode(set);
        const auto footer = menu_footer(set, {c.page, 0}, c.items);
        EXPECT_EQ(footer ? std::optional(footer->text) : std::nullopt, c.text) << static_cast<int>(c.page);
    }
}

}  // namespace
}  // namespace orr
