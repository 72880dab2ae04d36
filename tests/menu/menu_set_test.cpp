#include "menu/menu_set.hpp"

#include <gtest/gtest.h>

#include "materials/texture.hpp"
#include "menu/menu_test_pack.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

using test::fixture_text;
using test::menu_pack_entries;
using test::TestPack;

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(MenuSet, TheDemoMenusBuild) {
    TestPack pack(menu_pack_entries());
    platform::NullGpu gpu;
    UiAssetsCacheScope cache;
    auto built = build_menu_set(pack.pack(), gpu);
    ASSERT_TRUE(built) << built.error().full();
    const MenuSet& set = *built;
    EXPECT_EQ(set.menus.size(), 6u);
    for (std::string_view image : FIXED_MENU_IMAGES) EXPECT_TRUE(set.textures.contains(image)) << image;
    EXPECT_TRUE(set.textures.contains("ui/main/background"));
    EXPECT_TRUE(set.textures.contains("ui/load/slot_lit"));
    EXPECT_FALSE(set.textures.contains("ui/load/sepia1_3"));  // film frames live with the save screen
    EXPECT_EQ(set.binding_names.at("+forward"), "Walk forward");
    EXPECT_EQ(set.map_titles.at("keep"), "Dozuza Dire");
    EXPECT_FALSE(set.map_titles.contains("wrong"));
    EXPECT_EQ(set.new_game_labels.back, "Return");
    EXPECT_EQ(set.new_game_labels.difficulties, (std::array<std::string, 4>{"Easy", "Normal", "Hard", "Nightmare"}));
    ASSERT_FALSE(set.credits.empty());
    EXPECT_EQ(set.credits.front(), "Orrimond");
    EXPECT_EQ(set.save_screen.film_frames.size(), 5u);
    for (const auto& sound : set.save_screen.sounds) EXPECT_TRUE(sound && !sound->empty());
    EXPECT_EQ(set.preview_target.width(), PREVIEW_TARGET_WIDTH);
    EXPECT_EQ(set.preview_target.height(), PREVIEW_TARGET_HEIGHT);
    EXPECT_EQ(set.page, NO_MENU_PAGE);
    EXPECT_EQ(set.pointer, glm::vec2(-10000.0f, -10000.0f));
    EXPECT_EQ(set.audio, audio::AudioSettings{});
    EXPECT_EQ(save_widget(set, "LoadButton6").rect, (MenuRect{180.0f, 372.0f, 140.0f, 26.0f}));
    EXPECT_EQ(credits_text_area(set).rect, (MenuRect{80.0f, 60.0f, 480.0f, 320.0f}));
}

TEST(MenuSet, AMissingRequiredWidgetIsNamed) {
    struct Case {
        std::string entry;
        std::string text;
        std::string message;
    };
    const std::string main = fixture_text("ui/main.urc");
    const std::string loadsave = fixture_text("ui/loadsave.urc");
    const std::vector<Case> cases{
        {"ui/main.urc", replaced(main, "name backtogame", "name back"), "Missing original menu button: backtogame"},
        {"ui/main.urc", replaced(main, "Button\n{\n  name quit", "Label\n{\n  name quit"),
         "Missing original menu button: quit"},
        {"ui/loadsave.urc", replaced(loadsave, "name LoadButton6", "name LoadButton7"),
         "Missing original save widget LoadButton6"},
        {"ui/loadsave.urc", replaced(loadsave, "name BigSaveShot", "name bigsaveshot"),
         "Missing original save widget BigSaveShot"},
        {"ui/credits.urc", replaced(fixture_text("ui/credits.urc"), "name title1", "name title2"),
         "Missing original credits text area"},
        {"ui/controls.urc", replaced(fixture_text("ui/controls.urc"), "FakkBindList", "ListBox"),
         "Missing original binding-list layout"},
        {"ui/load/sepia1_4.tga", "", "Missing save film image"},
        {"ui/quit.urc", "", "Asset not found: ui/quit.urc"},
        {"ui/newgame.urc", "resource\nButton\n{\n", "Incomplete menu layout"},
    };
    for (const Case& c : cases) {
        TestPack pack(menu_pack_entries({{c.entry, c.text}}));
        platform::NullGpu gpu;
        UiAssetsCacheScope cache;
        auto built = build_menu_set(pack.pack(), gpu);
        ASSERT_FALSE(built) << c.message;
        EXPECT_EQ(built.error().full().substr(0, c.message.size()), c.message);
    }
}

TEST(MenuSet, OptionalListsMayBeAbsent) {
    TestPack pack(menu_pack_entries({{"ui/maplist.scr", ""}, {"ui/bindings.txt", ""}}));
    platform::NullGpu gpu;
    UiAssetsCacheScope cache;
    auto built = build_menu_set(pack.pack(), gpu);
    ASSERT_TRUE(built) << built.error().full();
    EXPECT_TRUE(built->map_titles.empty());
    EXPECT_TRUE(built->binding_names.empty());
    std::vector<std::string> maps{"gvillage"};
    std::vector<TitledChapter> entries{{"gvillage", 0, false}};
    title_chapter_entries(*built, entries, maps);
    EXPECT_EQ(entries[0].title, "gvillage");
    TestPack none(std::vector<test::PackEntry>{});
    auto absent = build_menu_set_if_present(none.pack(), gpu);
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->has_value());
}

TEST(MenuSet, ChapterTitlesComeFromTheMapList) {
    MenuSet set;
    set.map_titles = {{"keep", "Dozuza Dire"}};
    std::vector<std::string> maps{"Keep", "hatter1"};
    std::vector<TitledChapter> entries{{"Keep", 0, false}, {"Keep", 0, true}, {"hatter1", 1, true}};
    title_chapter_entries(set, entries, maps);
    EXPECT_EQ(entries[0].title, "Dozuza Dire");
    EXPECT_EQ(entries[1].title, "Dozuza Dire - return");
    EXPECT_EQ(entries[2].title, "hatter1");
}

TEST(MenuSet, NewGameLabelsTakeTheFirstTitledWidget) {
    auto widgets = read_menu_script(
        "resource\nButton\n{\n name hard\n rect 0 0 1 1\n}\n"
        "resource\nButton\n{\n name hard\n title \"Tough\"\n rect 0 0 1 1\n}\n"
        "resource\nButton\n{\n name back\n title \"Leave\"\n stuffcommand \"popmenu\"\n rect 0 0 1 1\n}\n");
    ASSERT_TRUE(widgets);
    const NewGameLabels labels = new_game_labels_from(*widgets);
    EXPECT_EQ(labels.back, "Leave");
    EXPECT_EQ(labels.difficulties, (std::array<std::string, 4>{"Easy", "Normal", "Tough", "Nightmare"}));
}

TEST(MenuSet, GlowPixelsKeepTheirAdditiveLook) {
    struct Case {
        std::array<std::uint8_t, 4> in;
        std::array<std::uint8_t, 4> out;
    };
    const std::vector<Case> cases{
        {{255, 128, 0, 255}, {255, 128, 0, 255}},
        {{100, 50, 0, 200}, {255, 127, 0, 78}},
        {{0, 0, 0, 255}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TextureImage image;
        image.width = 1;
        image.height = 1;
        image.pixels.assign(c.in.begin(), c.in.end());
        convert_glow_pixels(image);
        EXPECT_EQ(std::vector<std::uint8_t>(c.out.begin(), c.out.end()), image.pixels);
    }
    EXPECT_TRUE(glow_name("ui/main/newgame_glow"));
    EXPECT_FALSE(glow_name("ui/main/newGame_Glow"));
    EXPECT_TRUE(glow_name("ui/x/button_back_glow"));
    EXPECT_TRUE(glow_name("ui/main/quit_glow"));
    EXPECT_FALSE(glow_name("ui/main/title_glow"));
}

TEST(MenuSet, TextBandsSpanTheOpaqueRows) {
    TextureImage image;
    image.width = 2;
    image.height = 40;
    image.pixels.assign(2 * 40 * 4, 0);
    for (std::size_t row = 10; row < 20; ++row) image.pixels[(row * 2 + 1) * 4 + 3] = 128;
    EXPECT_EQ(text_band_of(image), (TextBand{0.25f, 0.5f}));
    image.pixels.assign(2 * 40 * 4, 127);
    EXPECT_EQ(text_band_of(image), std::nullopt);
}

}  // namespace
}  // namespace orr
