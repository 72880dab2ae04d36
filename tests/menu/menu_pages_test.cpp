#include "menu/menu_pages.hpp"

#include <gtest/gtest.h>

#include "menu/menu_set.hpp"
#include "menu/menu_test_pack.hpp"
#include "menu/navigation.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

class MenuPages : public ::testing::Test {
protected:
    void SetUp() override {
        auto built = build_menu_set(pack_.pack(), gpu_);
        ASSERT_TRUE(built) << built.error().full();
        set_ = std::move(*built);
    }
    std::vector<std::string> titles(MenuPage page) {
        std::vector<std::string> out;
        for (const MenuItem& item : build_menu_page(set_, page)) out.push_back(item.title);
        return out;
    }
    test::TestPack pack_{test::menu_pack_entries()};
    platform::NullGpu gpu_;
    UiAssetsCacheScope cache_;
    MenuSet set_;
};

MenuPage page(MenuPageKind kind, std::uint8_t argument = 0) { return {kind, argument}; }

TEST_F(MenuPages, TitlesOfEveryPageInGameAndInTheFrontEnd) {
    struct Case {
        MenuPage page;
        bool front_end;
        std::vector<std::string> titles;
    };
    const std::vector<std::string> slots(6, "");
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = slots;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const std::vector<Case> cases{
        {page(MenuPageKind::Main), true, {"New Game", "Load Game", "Settings", "Quit", "Co-op"}},
        {page(MenuPageKind::Main), false, {"New Game", "Load Game", "Settings", "Quit", "Back to Game", "Co-op"}},
        {page(MenuPageKind::Settings), false, {"Back", "Video", "Audio", "Controls", "Game"}},
        {page(MenuPageKind::Video), false, {"Resolution", "Fullscreen", "Apply", "Cancel"}},
        {page(MenuPageKind::Audio), false, {"Music volume", "Sound volume", "Mute", "Apply", "Cancel"}},
        {page(MenuPageKind::Game), false,
         {"Mouse sensitivity", "Invert mouse", "Camera distance", "Always run", "Subtitles", "Apply", "Cancel"}},
        {page(MenuPageKind::LoadSave), true, with({"Load", "Back"})},
        {page(MenuPageKind::LoadSave), false, with({"Load", "Save", "Back"})},
        {page(MenuPageKind::NewGame), false, {"Easy", "Normal", "Hard", "Nightmare", "Return"}},
        {page(MenuPageKind::Quit), false, {"Yes", "No", "Credits"}},
        {page(MenuPageKind::Credits), false, {"Back", "Previous", "Next"}},
        {page(MenuPageKind::ConfirmSave, 3), false, {"Yes", "No"}},
    };
    for (const Case& c : cases) {
        set_.front_end = c.front_end;
        EXPECT_EQ(titles(c.page), c.titles) << page_label(c.page) << " front end " << c.front_end;
    }
}

TEST_F(MenuPages, ActionsOfTheMainAndConfirmationPages) {
    set_.front_end = false;
    const std::vector<MenuItem> main = build_menu_page(set_, page(MenuPageKind::Main));
    EXPECT_EQ(main[0].action, MenuAction::open_page(MenuPageKind::NewGame));
    EXPECT_EQ(main[4].action, MenuAction::close(0));
    EXPECT_EQ(main[5].action, MenuAction::close(1));
    EXPECT_EQ(main[5].rect, (MenuRect{18.0f, 410.0f, 150.0f, 36.0f}));
    const std::vector<MenuItem> save = build_menu_page(set_, page(MenuPageKind::ConfirmSave, 3));
    EXPECT_EQ(save[0].action, MenuAction::close(3, 3));
    EXPECT_EQ(save[1].action, MenuAction::plain(MenuActionKind::Back));
    // The dialog buttons take the look of the first Apply button of the controls.
    ASSERT_TRUE(save[0].text_style);
    EXPECT_EQ(save[0].image, "ui/buttons/apply");
    const std::vector<MenuItem> newgame = build_menu_page(set_, page(MenuPageKind::NewGame));
    EXPECT_EQ(newgame[3].action, MenuAction::open_page(MenuPageKind::ConfirmNew, 3));
    set_.front_end = true;
    EXPECT_EQ(build_menu_page(set_, page(MenuPageKind::NewGame))[2].action, MenuAction::close(5, 2));
    const std::vector<MenuItem> quit = build_menu_page(set_, page(MenuPageKind::Quit));
    EXPECT_EQ(quit[0].action, MenuAction::close(6));
    EXPECT_EQ(quit[2].action, MenuAction::open_page(MenuPageKind::Credits));
}

TEST_F(MenuPages, TheControlsPageRowsFollowTheBindingList) {
    const MenuRect frame = binding_list_widget(set_).rect;  // 40 70 420 340: rows 30 high
    struct Case {
        bool pad;
        std::size_t binding_page;
        std::vector<std::string> first_titles;
        std::size_t rows;
    };
    const std::vector<Case> cases{
        {false, 0, {"Keyboard / Mouse", "Walk forward", "Walk backward", "Step left"}, 8},
        {false, 4, {"Keyboard / Mouse", "Ice Wand", "Jacks"}, 6},
        {false, 5, {"Keyboard / Mouse", "Previous", "Next"}, 0},
        {true, 5, {"Controller", "Look Sensitivity", "Invert Look", "Stick Deadzone"}, 3},
    };
    for (const Case& c : cases) {
        set_.pad_view = c.pad;
        set_.binding_page = c.binding_page;
        const std::vector<MenuItem> items = build_menu_page(set_, page(MenuPageKind::Controls));
        std::size_t rows = 0;
        for (const MenuItem& item : items) rows += item.action.kind == MenuActionKind::Setting ? 1 : 0;
        EXPECT_EQ(rows, c.rows) << c.binding_page;
        for (std::size_t i = 0; i < c.first_titles.size(); ++i) EXPECT_EQ(items[i].title, c.first_titles[i]);
        const float height = c.pad ? 60.0f : 30.0f;  // the pad rows are two rows high
        if (c.rows > 0) {
            EXPECT_EQ(items[1].rect, (MenuRect{frame.x, frame.y + 36.0f, frame.w, height}));
        }
    }
    set_.pad_view = false;
    set_.binding_page = 0;
    const std::vector<MenuItem> items = build_menu_page(set_, page(MenuPageKind::Controls));
    // Apply and Restore are remade from the control group's buttons but keep their rectangles.
    const MenuItem& apply = items[items.size() - 2];
    EXPECT_EQ(apply.action.kind, MenuActionKind::Apply);
    EXPECT_EQ(apply.rect, (MenuRect{380.0f, 420.0f, 100.0f, 36.0f}));
    EXPECT_EQ(items[1].action, MenuAction::setting(0));
}

TEST_F(MenuPages, ScriptedSettingsRowsSpanLabelAndControl) {
    auto widgets = read_menu_script(
        "resource\nLabel\n{\n title \"Volume\"\n groupid g\n rect 10 100 200 20\n}\n"
        "resource\nLabel\n{\n groupid g\n rect 0 0 1 1\n}\n"
        "resource\nSlider\n{\n linkcvar s_volume\n groupid g\n rect 250 95 100 30\n}\n"
        "resource\nSlider\n{\n linkcvar first\n rect 0 0 1 1\n}\n");
    ASSERT_TRUE(widgets);
    auto row = settings_row_item(*widgets, "s_volume", 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, "Volume");
    EXPECT_EQ(row->rect, (MenuRect{10.0f, 95.0f, 340.0f, 30.0f}));
    EXPECT_EQ(row->action, MenuAction::setting(1));
    std::vector<MenuWidget> first(widgets->begin() + 2, widgets->end());
    EXPECT_FALSE(settings_row_item(first, "s_volume", 0));  // the control comes first
    EXPECT_FALSE(settings_row_item(*widgets, "missing", 0));
}

TEST_F(MenuPages, DifficultyAndQuitCommands) {
    struct Case {
        std::string cls;
        std::string command;
        std::optional<MenuAction> difficulty;
        std::optional<MenuAction> quit;
    };
    const MenuAction back = MenuAction::plain(MenuActionKind::Back);
    const std::vector<Case> cases{
        {"Button", "seta skill 2", MenuAction::open_page(MenuPageKind::ConfirmNew, 2), std::nullopt},
        {"Button", "seta skill nightmare;popmenu", MenuAction::open_page(MenuPageKind::ConfirmNew, 3), back},
        {"Button", "seta skill 7; seta skill 1", std::nullopt, std::nullopt},
        {"Button", "quit now please", std::nullopt, MenuAction::close(6)},
        {"Button", "now quit", std::nullopt, std::nullopt},
        {"Button", "pushmenu credits", std::nullopt, MenuAction::open_page(MenuPageKind::Credits)},
        {"Label", "seta skill 2", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto widgets = read_menu_script("resource\n" + c.cls + "\n{\n stuffcommand \"" + c.command +
                                        "\"\n rect 0 0 1 1\n}\n");
        ASSERT_TRUE(widgets);
        const std::vector<MenuItem> difficulty = collect_difficulty_buttons(*widgets, set_);
        const std::vector<MenuItem> quit = collect_quit_buttons(*widgets);
        EXPECT_EQ(difficulty.empty() ? std::nullopt : std::optional(difficulty[0].action), c.difficulty) << c.command;
        EXPECT_EQ(quit.empty() ? std::nullopt : std::optional(quit[0].action), c.quit) << c.command;
    }
}

TEST_F(MenuPages, BackItemsAndCaptions) {
    auto widgets = read_menu_script("resource\nButton\n{\n stuffcommand popmenu\n rect 5 5 10 10\n}\n");
    ASSERT_TRUE(widgets);
    set_.menus["newgame"] = *widgets;  // a back button without a title is passed over
    const MenuItem back = back_button_item(set_, MenuPageKind::NewGame);
    EXPECT_EQ(back.rect, BUILT_IN_BACK_RECT);
    EXPECT_EQ(back.image, "ui/back_button");
    EXPECT_EQ(save_button_caption(set_, "LoadingButton", "Load Game"), "Load this game");
    EXPECT_EQ(save_button_caption(set_, "SaveButton", "Save Game"), "Save Game");
    EXPECT_EQ(strip_trailing_newline_marks("Save\\n\\n"), "Save");
}

TEST_F(MenuPages, BackGoesToTheParentPage) {
    struct Case {
        MenuPageKind from;
        bool front_end;
        std::uint8_t page_after;
        std::optional<MenuResult> result;
    };
    const auto k = [](MenuPageKind kind) { return static_cast<std::uint8_t>(kind); };
    const std::vector<Case> cases{
        {MenuPageKind::Credits, false, k(MenuPageKind::Quit), std::nullopt},
        {MenuPageKind::Credits, true, k(MenuPageKind::Main), std::nullopt},
        {MenuPageKind::Main, true, k(MenuPageKind::Main), std::nullopt},
        {MenuPageKind::Main, false, NO_MENU_PAGE, MenuResult{MenuCloseResult::Resume, 0}},
        {MenuPageKind::ConfirmSave, false, k(MenuPageKind::LoadSave), std::nullopt},
        {MenuPageKind::ConfirmNew, false, k(MenuPageKind::NewGame), std::nullopt},
        {MenuPageKind::Controls, true, k(MenuPageKind::Settings), std::nullopt},
        {MenuPageKind::Quit, false, k(MenuPageKind::Main), std::nullopt},
    };
    for (const Case& c : cases) {
        set_.front_end = c.front_end;
        open_menu_page(set_, {c.from, 0}, Preferences{}, {}, 0.0, {});
        EXPECT_EQ(menu_back(set_, {c.from, 0}, Preferences{}, {}, 0.0, {}), c.result);
        EXPECT_EQ(set_.page, c.page_after) << static_cast<int>(c.from);
    }
    set_.selected_slot = 4;
    open_menu_page(set_, {MenuPageKind::LoadSave, 0}, Preferences{}, {}, 2.5, {});
    EXPECT_EQ(set_.focus, 4u);
    EXPECT_EQ(set_.save_screen.slide.shown_before, 4u);
    EXPECT_EQ(set_.save_screen.slide.changed_at, 2.5);
    open_menu_page(set_, {MenuPageKind::Quit, 0}, Preferences{}, {}, 0.0, {});
    EXPECT_EQ(set_.focus, 0u);
}

TEST_F(MenuPages, AdjustingSettingsStepsAndClamps) {
    struct Case {
        MenuPageKind page;
        std::uint64_t row;
        float step;
        std::function<void(MenuSet&)> before;
        std::function<bool(const MenuSet&)> after;
    };
    const std::vector<Case> cases{
        {MenuPageKind::Video, 0, -1.0f, [](MenuSet& m) { m.controls.resolution = 0; },
         [](const MenuSet& m) { return m.controls.resolution == 7; }},
        {MenuPageKind::Video, 0, 1.0f, [](MenuSet& m) { m.controls.resolution = 7; },
         [](const MenuSet& m) { return m.controls.resolution == 0; }},
        {MenuPageKind::Video, 0, 0.0f, [](MenuSet& m) { m.controls.resolution = 3; },
         [](const MenuSet& m) { return m.controls.resolution == 4; }},
        {MenuPageKind::Audio, 0, 1.0f, [](MenuSet& m) { m.audio.music_volume = 0.98f; },
         [](const MenuSet& m) { return m.audio.music_volume == 1.0f; }},
        {MenuPageKind::Game, 2, 1.0f, [](MenuSet& m) { m.controls.camera_distance = 215.0f; },
         [](const MenuSet& m) { return m.controls.camera_distance == 220.0f; }},
        {MenuPageKind::Controls, 40, -1.0f, [](MenuSet& m) { m.controls.pad_deadzone = 0.11f; },
         [](const MenuSet& m) { return m.controls.pad_deadzone == 0.1f; }},
        {MenuPageKind::Controls, 39, -5.0f, [](MenuSet& m) { m.controls.invert_pad = false; },
         [](const MenuSet& m) { return m.controls.invert_pad; }},
        {MenuPageKind::Controls, 12, 1.0f, [](MenuSet& m) { m.binding_capture.reset(); },
         [](const MenuSet& m) { return m.binding_capture == 12u; }},
        {MenuPageKind::Audio, 2, 1.0f, [](MenuSet& m) { m.audio.muted = true; },
         [](const MenuSet& m) { return !m.audio.muted; }},
    };
    for (const Case& c : cases) {
        c.before(set_);
        adjust_setting(set_, c.page, c.row, c.step);
        EXPECT_TRUE(c.after(set_)) << static_cast<int>(c.page) << " row " << c.row;
    }
}

}  // namespace
}  // namespace orr
