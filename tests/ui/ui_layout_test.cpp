#include <gtest/gtest.h>

#include <cmath>

#include "core/text.hpp"
#include "ui/ui_layout.hpp"

namespace orr {
namespace {

// Every character is half as wide as the font size; multi-byte ones count once.
float half_size_per_character(std::string_view text, float size) {
    float n = 0.0f;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) n += 1.0f;
    }
    return n * size * 0.5f;
}

TEST(UiLayout, InterfaceScale) {
    struct Case {
        float w, h, s;
    };
    const Case cases[] = {
        {1920, 1080, 1.2f}, {800, 600, 800.0f / 900.0f}, {1200, 680, 1.0f}, {300, 200, 0.6f}, {8000, 8000, 4.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ui_scale({c.w, c.h}), c.s) << c.w << "x" << c.h;
}

TEST(UiLayout, WrapBreaksAtWhiteSpaceAndKeepsLongWordsWhole) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // At size 10 a character is 5 wide.
    const std::vector<Case> cases = {
        {"", 100.0f, {}},
        {"  \t\n ", 100.0f, {}},
        {"one two three", 100.0f, {"one two three"}},
        {"one two three", 35.0f, {"one two", "three"}},
        {"  one \t\n two  ", 35.0f, {"one two"}},
        {"one\xC2\xA0two", 10.0f, {"one", "two"}},  // no-break space is white space too
        {"tiny enormousword x", 20.0f, {"tiny", "enormousword", "x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, c.width, 10.0f, half_size_per_character), c.lines) << c.text;
    // A help text of one 600-unit-wide word stays one line.
    const std::string word(600 / 7 + 1, 'w');
    EXPECT_EQ(wrap_panel_text(word, 100.0f, half_size_per_character), std::vector<std::string>{word});
}

TEST(UiLayout, AnEmptyMessageStillDrawsAOneLinePanel) {
    const glm::vec2 screen{1200, 680};
    const MessagePanelLayout p = layout_message_panel(screen, "", 80.0f, half_size_per_character);
    EXPECT_TRUE(p.lines.empty());
    EXPECT_FLOAT_EQ(p.panel.h, 44.0f);
    EXPECT_FLOAT_EQ(p.panel.w, 56.0f);
    EXPECT_FLOAT_EQ(p.panel.x, (1200.0f - 56.0f) / 2.0f);
}

TEST(UiLayout, LongMessagesShowFourLinesEndingInAnEllipsis) {
    const glm::vec2 screen{1200, 680};
    std::string message;
    for (int i = 0; i < 60; ++i) message += "w\xC3\xA9rds ";
    const MessagePanelLayout p = layout_message_panel(screen, message, 80.0f, half_size_per_character);
    ASSERT_EQ(p.lines.size(), 4u);
    const std::string& last = p.lines[3].text;
    ASSERT_GE(last.size(), 3u);
    EXPECT_EQ(last.substr(last.size() - 3), "...");
    EXPECT_LE(half_size_per_character(last, 22.0f), p.panel.w - 44.0f);
    // The cut never splits a character.
    EXPECT_TRUE(validate_utf8(last).has_value());
    EXPECT_FLOAT_EQ(p.panel.h, 26.0f * 4 + 18.0f);
    EXPECT_FLOAT_EQ(p.panel.w, 760.0f);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(p.lines[i].box.y, 80.0f + 26.0f * static_cast<float>(i) + 8.0f);
        EXPECT_FLOAT_EQ(p.lines[i].box.x, p.panel.x + 22.0f);
        EXPECT_FLOAT_EQ(p.lines[i].size, 22.0f);
    }
}

TEST(UiLayout, ThePanelStaysOnScreenWhateverTopIsAsked) {
    const glm::vec2 screen{800, 600};
    const float s = ui_scale(screen);
    std::string four_lines;
    for (int i = 0; i < 40; ++i) four_lines += "abcd ";
    for (float wanted : {-500.0f, 0.0f, 300.0f, 590.0f, 5000.0f}) {
        const MessagePanelLayout p = layout_message_panel(screen, four_lines, wanted, half_size_per_character);
        ASSERT_EQ(p.lines.size(), 4u);
        EXPECT_FLOAT_EQ(p.panel.h, 122.0f * s);
        EXPECT_GE(p.panel.y, 12.0f * s) << wanted;
        EXPECT_LE(p.panel.y, 600.0f - p.panel.h - 12.0f * s + 0.001f) << wanted;
    }
}

TEST(UiLayout, PauseHeader) {
    const PauseHeaderLayout p = layout_pause_header({800, 600}, "P or click to resume");
    EXPECT_EQ(p.icon, (platform::Rect{400 - 48, 22, 96, 96}));
    EXPECT_EQ(p.title.text, "Paused");
    EXPECT_FLOAT_EQ(p.title.size, 26.0f);
    EXPECT_EQ(p.subtitle.box, (platform::Rect{400 - 180, 158, 360, 24}));
    // A low window keeps the lower bound; a tall narrow one the scale's bound.
    EXPECT_FLOAT_EQ(layout_pause_header({200, 100}, "x").title.size, 26.0f * 0.7f);
    EXPECT_FLOAT_EQ(layout_pause_header({600, 3000}, "x").title.size, 26.0f * 1.5f * (600.0f / 900.0f));
}

TEST(UiLayout, HelpCanvasAndLeftText) {
    const Canvas c = help_canvas({1280, 480});
    EXPECT_FLOAT_EQ(c.k, 1.0f);
    EXPECT_FLOAT_EQ(c.origin.x, 320.0f);
    EXPECT_EQ(c.to_window({10, 20, 30, 40}), (platform::Rect{330, 20, 30, 40}));
    EXPECT_FLOAT_EQ(help_canvas({0, 0}).k, 0.001f);
    EXPECT_EQ(narrow_to_text({0, 0, 100, 10}, 40.0f), (platform::Rect{0, 0, 40, 10}));
    EXPECT_EQ(narrow_to_text({0, 0, 100, 10}, 400.0f), (platform::Rect{0, 0, 100, 10}));
    EXPECT_EQ(narrow_to_text({0, 0, 100, 10}, std::nanf("")), (platform::Rect{0, 0, 100, 10}));
}

}  // namespace
}  // namespace orr
