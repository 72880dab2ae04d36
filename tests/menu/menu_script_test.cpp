#include "menu/menu_script.hpp"

#include <gtest/gtest.h>

#include "character/difficulty.hpp"
#include "fixturepack/bytes.hpp"
#include "menu/menu_support.hpp"
#include "platform/input.hpp"

namespace orr {
namespace {

std::string widget(std::string_view cls, std::string_view body) {
    return "resource\n" + std::string(cls) + "\n{\n" + std::string(body) + "}\n";
}

TEST(MenuScript, RefusalsNameTheirFault) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases{
        {widget("Label", "name a\n"), "Menu widget has no rectangle"},
        {widget("Label", "rect 0 0 10\n"), "Invalid menu rectangle"},
        {widget("Label", "rect 0 0 10 10 10\n"), "Invalid menu rectangle"},
        {widget("Label", "rect 0 0 4096.5 10\n"), "Invalid menu bounds"},
        {widget("Label", "rect 0 0 inf 10\n"), "Invalid menu bounds"},
        {widget("Label", "rect -4097 0 10 10\n"), "Invalid menu bounds"},
        {widget("Label", "rect 0 0 10 -1\n"), "Invalid menu bounds"},
        {widget("Label", "rect 0 0 ten 10\n"), "Invalid menu number: ten"},
        {"resource\nLabel\n{\n rect 0 0 1 1\n", "Incomplete menu layout"},
        {"", "Incomplete menu layout"},
        {"// nothing but a comment\n", "Incomplete menu layout"},
        {widget("Label", "rect 0 0 1 1\n") + "resource\n", "Incomplete menu layout"},
        {widget("Label", "title \"open\n rect 0 0 1 1\n"), "Unterminated quoted string"},
    };
    for (const Case& c : cases) {
        auto read = read_menu_script(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().full(), c.message) << c.text;
    }
}

TEST(MenuScript, TheSizeLimitCountsDecodedBytes) {
    const std::string one = widget("Label", "rect 0 0 4096 -0\n");
    std::string text = one + std::string(MENU_SCRIPT_MAX_BYTES - 1 - one.size(), ' ');
    ASSERT_EQ(text.size(), 262143u);
    auto read = read_menu_script(text);
    ASSERT_TRUE(read) << read.error().full();
    EXPECT_EQ(read->front().rect, (MenuRect{0.0f, 0.0f, 4096.0f, -0.0f}));
    text.push_back(' ');
    EXPECT_EQ(read_menu_script(text).error().full(), "Menu definition too large");
}

TEST(MenuScript, KeysFoldTheirCaseAndTheLastLineWins) {
    const std::string text = "name stray\nresource\nButton\n{\n  NaMe First\n  name Second \"Two words\"\n"
                             "  Title \"New Game\"\n  rect +10 2.5e1 3 4\n  { ignored key\n  empty\n}\n"
                             "stray line\nresource\nLabel\n{\n rect 0 0 1 1\nresource\nLabel\n{\n rect 1 2 3 4\n}\n";
    auto read = read_menu_script(text);
    ASSERT_TRUE(read) << read.error().full();
    ASSERT_EQ(read->size(), 2u);  // the Label left open by a new "resource" is dropped
    const MenuWidget& button = (*read)[0];
    EXPECT_EQ(button.class_name, "Button");
    EXPECT_EQ(widget_value(button, "name"), "Second");
    EXPECT_EQ(button.keys.at("name"), (std::vector<std::string>{"Second", "Two words"}));
    EXPECT_EQ(widget_value(button, "title"), "New Game");
    EXPECT_EQ(widget_value(button, "empty"), "");
    EXPECT_EQ(widget_value(button, "missing"), "");
    EXPECT_FALSE(button.keys.contains("ignored"));
    EXPECT_EQ(button.rect, (MenuRect{10.0f, 25.0f, 3.0f, 4.0f}));
    EXPECT_EQ((*read)[1].rect, (MenuRect{1.0f, 2.0f, 3.0f, 4.0f}));
}

TEST(MenuScript, WidgetImagePrefersTheSecondStaticValue) {
    struct Case {
        std::string body;
        std::string image;
    };
    const std::vector<Case> cases{
        {"shader a/one\nstaticshader b/two\n", "a/one"},
        {"staticshader b/one b/two\n", "b/two"},
        {"shader a/one\nstaticshader b/one b/two\n", "b/two"},
        {"", ""},
    };
    for (const Case& c : cases) {
        auto read = read_menu_script(widget("Label", c.body + "rect 0 0 1 1\n"));
        ASSERT_TRUE(read) << c.body;
        EXPECT_EQ(widget_image(read->front()), c.image) << c.body;
    }
}

TEST(MenuScript, CreditsDropOnlyTheLeadingBlankLines) {
    auto lines = read_credits_lines("addline \"\"\naddline \"  \"\naddline \"Hello\"\naddline\naddline \"World\" extra\n"
                                    "other line\n");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"Hello", "", "World"}));
}

TEST(MenuScript, MapListLinesNeedANumberAndFourTokens) {
    auto titles = read_map_titles(fixturepack::to_bytes(
        "1 map gvillage \"Village\"\n+7 x KeEp \"Dozuza Dire\" more\n-3 map wrong Nope\nword map other Nope\n"
        "4 map short\n99999999999 map big Nope\n1 map gvillage \"Second\"\n"));
    ASSERT_TRUE(titles) << titles.error().full();
    EXPECT_EQ(*titles, (MenuTitles{{"gvillage", "Second"}, {"keep", "Dozuza Dire"}}));
}

TEST(MenuScript, TextDecodingFollowsTheByteOrderMark) {
    struct Case {
        fixturepack::Bytes bytes;
        std::string text;
    };
    const std::vector<Case> cases{
        {{0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9}, "a\xC3\xA9"},
        {{0xFF, 0xFE, 'a', 0, 0xE9, 0}, "a\xC3\xA9"},
        {{0xFE, 0xFF, 0, 'a', 0, 0xE9}, "a\xC3\xA9"},
        {{'a', 0xE9, 0x80}, "a\xC3\xA9\xE2\x82\xAC"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_menu_text(c.bytes), c.text);
}

TEST(MenuScript, BindingListMapsCommandToText) {
    auto names = read_binding_names(fixturepack::to_bytes(
        "binditem \"Walk forward\" +forward\nbinditem \"Short\"\nbind x y\nbinditem \"Walk\" +forward\n"
        "binditem Use +use\n"));
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (MenuTitles{{"+forward", "Walk"}, {"+use", "Use"}}));
    EXPECT_EQ(read_binding_names(fixturepack::to_bytes("binditem \"open\n")).error().full(),
              "Unterminated quoted string");
}

TEST(MenuSupport, DifficultyWords) {
    struct Case {
        std::string text;
        std::optional<Difficulty> difficulty;
    };
    const std::vector<Case> cases{
        {"NIGHTMARE", Difficulty::Nightmare}, {"Medium", Difficulty::Normal}, {"normal", Difficulty::Normal},
        {"3", Difficulty::Nightmare},         {"0", Difficulty::Easy},        {"hard", Difficulty::Hard},
        {"4", std::nullopt},                  {" easy", std::nullopt},        {"nightmares", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto parsed = parse_difficulty(c.text);
        if (c.difficulty) {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(*parsed, *c.difficulty) << c.text;
        } else {
            ASSERT_FALSE(parsed) << c.text;
            EXPECT_EQ(parsed.error().full(), "Choose Easy, Normal, Hard or Nightmare");
        }
    }
    EXPECT_EQ(difficulty_names(std::array<Difficulty, 2>{Difficulty::Hard, Difficulty::Easy}),
              (std::array<std::string, 2>{"Hard", "Easy"}));
}

// The defaults of the controls page and the preferences file are one table.
TEST(MenuSupport, DefaultControlsAreThePreferencesTable) {
    const Preferences p = default_control_settings();
    const std::vector<std::pair<std::string, std::string>> rows{
        {"W", "None"}, {"S", "None"}, {"A", "None"}, {"D", "None"}, {"Space", "A"}, {"E", "X"},
        {"Shift", "L Stick"}, {"C", "D Up"}, {"Ctrl", "B"}, {"Mouse 1", "RT"}, {"Mouse 2", "LT"},
        {"Wheel Up", "LB"}, {"Wheel Down", "RB"}, {"V", "R Stick"}, {"I", "Y"}, {"Tab", "Back"},
        {"H", "D Down"}, {"P", "D Right"}, {"R", "D Left"}, {"Enter", "None"}, {"F5", "None"}, {"F9", "None"},
        {"Home", "None"}, {"M", "None"}, {"Left", "None"}, {"Right", "None"}, {"Up", "None"}, {"Down", "None"},
        {"1", "None"}, {"2", "None"}, {"3", "None"}, {"4", "None"}, {"5", "None"}, {"6", "None"}, {"7", "None"},
        {"8", "None"}, {"9", "None"}, {"0", "None"}};
    ASSERT_EQ(p.bindings.size(), rows.size());
    ASSERT_EQ(p.pad_bindings.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(p.bindings[i], rows[i].first) << i;
        EXPECT_EQ(p.pad_bindings[i], rows[i].second) << i;
    }
    EXPECT_EQ(ACTIONS[17].label, "Pause");
    EXPECT_EQ(ACTIONS[18].label, "Safe footing");
    EXPECT_EQ(p.resolution, 2u);
    EXPECT_EQ(WINDOW_SIZES[p.resolution].width, 1200u);
    EXPECT_EQ(WINDOW_SIZES[p.resolution].height, 680u);
    EXPECT_FALSE(p.fullscreen);
    EXPECT_EQ(p.camera_distance, 132.0f);
    EXPECT_EQ(p.pad_deadzone, 0.24f);
    EXPECT_TRUE(p.subtitles);
}

TEST(MenuSupport, CaptureTakesKeysBeforeMouseBeforeWheel) {
    struct Case {
        std::vector<platform::InputEvent> events;
        std::optional<std::string> label;
    };
    using namespace platform;
    const std::vector<Case> cases{
        {{KeyDown{'W'}, MouseButtonDown{MouseButton::Left}}, "W"},
        {{MouseButtonDown{MouseButton::Right}, WheelMoved{{0.0f, 1.0f}}}, "Mouse 2"},
        {{WheelMoved{{0.0f, -1.0f}}}, "Wheel Down"},
        {{WheelMoved{{0.0f, 0.5f}}}, "Wheel Up"},
        {{KeyDown{keys::ESCAPE}}, std::nullopt},
        {{KeyDown{keys::F12}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        InputState devices;
        devices.begin_frame();
        for (const InputEvent& e : c.events) devices.apply(e);
        EXPECT_EQ(capture_binding_input(devices), c.label);
    }
}

}  // namespace
}  // namespace orr
