#include <gtest/gtest.h>

#include <string>

#include "console/console_draw.hpp"

namespace orr {
namespace {

// Every byte 10 pixels wide at any size: "W" is 10, so a row holds (W - 40) / 10.
const MeasureText TEN = [](std::string_view text, float) { return 10.0f * static_cast<float>(text.size()); };

Console with_lines(std::initializer_list<std::string> lines) {
    Console console;
    for (const std::string& line : lines) console.log.push_back(line);
    return console;
}

TEST(ConsoleLayout, HeightRowsAndTiles) {
    Console console;
    for (int i = 0; i < 40; ++i) console.log.push_back("line " + std::to_string(i));
    const ConsoleLayout at720 = layout_console(console, {1280.0f, 720.0f}, TEN);
    EXPECT_FLOAT_EQ(at720.height, 403.2f);
    EXPECT_EQ(at720.columns, 124u);
    ASSERT_EQ(at720.rows.size(), 14u);
    EXPECT_EQ(at720.rows.front().text, "line 26");
    EXPECT_EQ(at720.rows.back().text, "line 39");
    EXPECT_FLOAT_EQ(at720.rows[1].box.y, 56.0f);
    // 14 columns by 5 rows of tiles; the last row shows its 19.2 pixels.
    ASSERT_EQ(at720.tiles.size(), 70u);
    const ConsoleTile& corner = at720.tiles.back();
    EXPECT_FLOAT_EQ(corner.dest.x, 1248.0f);
    EXPECT_FLOAT_EQ(corner.dest.w, 32.0f);
    EXPECT_NEAR(corner.dest.h, 19.2f, 1e-4f);
    EXPECT_NEAR(corner.source.w, 32.0f * 64.0f / 96.0f, 1e-4f);
    EXPECT_NEAR(corner.source.h, 12.8f, 1e-4f);
    EXPECT_EQ(at720.title.text, "Console   ~ / Esc to close");
    EXPECT_FLOAT_EQ(at720.title.box.w, 260.0f);

    const ConsoleLayout low = layout_console(console, {800.0f, 200.0f}, TEN);
    EXPECT_FLOAT_EQ(low.height, 180.0f);
    EXPECT_EQ(low.rows.size(), 4u);
}

TEST(ConsoleLayout, LongLinesWrapAndEmptyLinesTakeNoRow) {
    const Console console = with_lines({std::string(250, 'a'), "", "b"});
    const ConsoleLayout layout = layout_console(console, {1040.0f, 720.0f}, TEN);  // 100 columns
    ASSERT_EQ(layout.columns, 100u);
    ASSERT_EQ(layout.rows.size(), 4u);
    EXPECT_EQ(layout.rows[2].text, std::string(50, 'a'));
    EXPECT_EQ(layout.rows[3].text, "b");
}

TEST(ConsoleLayout, ScrollCountsLogLinesSoTheOldestRowsAreReachable) {
    // Two lines of three rows each and a short newest line.
    Console console = with_lines({std::string(300, 'o'), std::string(300, 'm'), "n"});
    console.scroll = 2;  // PageUp's top for three lines
    const ConsoleLayout layout = layout_console(console, {1040.0f, 720.0f}, TEN);
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(layout.rows.front().text, std::string(100, 'o'));
    console.scroll = 3;
    EXPECT_TRUE(layout_console(console, {1040.0f, 720.0f}, TEN).rows.empty());
}

TEST(ConsoleLayout, InputWindowFollowsTheCursor) {
    Console console;
    for (int i = 0; i < 256; ++i) console.input.push_back(static_cast<char>('0' + i % 10));
    console.cursor = 256;
    const ConsoleLayout end = layout_console(console, {1040.0f, 720.0f}, TEN);
    EXPECT_EQ(end.input_line.text, "> " + console.input.substr(159));
    EXPECT_FLOAT_EQ(end.input_line.box.y, 403.2f - 36.0f);
    EXPECT_FLOAT_EQ(end.caret_top.x, 18.0f + 10.0f * (2 + 97));
    EXPECT_FLOAT_EQ(end.caret_bottom.y, 403.2f - 15.0f);

    console.cursor = 3;
    const ConsoleLayout start = layout_console(console, {1040.0f, 720.0f}, TEN);
    EXPECT_EQ(start.input_line.text, "> " + console.input.substr(0, 98));
    EXPECT_FLOAT_EQ(start.caret_top.x, 18.0f + 50.0f);
}

}  // namespace
}  // namespace orr
