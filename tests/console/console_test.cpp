#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "platform/input.hpp"
#include "platform/keys.hpp"

namespace orr {
namespace {

namespace cc = console_command;
namespace k = platform::keys;

// One frame of input: the keys pressed (and still held) and the typed text.
platform::InputState frame(std::initializer_list<platform::KeyCode> pressed, std::u32string_view typed = U"",
                           std::initializer_list<platform::KeyCode> held = {}) {
    platform::InputState input;
    input.begin_frame();
    for (platform::KeyCode key : held) input.apply(platform::KeyDown{key});
    for (platform::KeyCode key : pressed) input.apply(platform::KeyDown{key});
    std::string utf8;
    for (char32_t c : typed) utf8 += static_cast<char>(c);
    if (!utf8.empty()) input.apply(platform::TextTyped{utf8});
    return input;
}

std::optional<ConsoleOutcome> type(Console& console, std::u32string_view text,
                                   std::initializer_list<platform::KeyCode> pressed = {}) {
    const platform::InputState input = frame(pressed, text);
    return update_console(console, text, input);
}

std::optional<ConsoleOutcome> submit(Console& console, std::u32string_view text) {
    type(console, text);
    return type(console, U"", {k::ENTER});
}

Console quiet_console() {
    ::testing::internal::CaptureStdout();
    Console console = new_console();
    ::testing::internal::GetCapturedStdout();
    return console;
}

TEST(Console, StartsClosedWithTheBannerAndHint) {
    ::testing::internal::CaptureStdout();
    const Console console = new_console();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(console.open);
    EXPECT_EQ(console.log, (std::deque<std::string>{std::string(CONSOLE_BANNER), std::string(CONSOLE_HINT)}));
    EXPECT_EQ(out, "Console output: Orrimond 0.33.0-preview.1 / developer console\n"
                   "Console output: Type help. Enter runs; Tab completes; Up/Down history; PgUp/PgDn scroll.\n");
}

TEST(Console, PrintBreaksAtLineFeedsWithTheirCarriageReturns) {
    Console console;
    console.scroll = 7;
    ::testing::internal::CaptureStdout();
    console_print(console, "first\r\nsecond\n");
    console_print(console, "");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.log, (std::deque<std::string>{"first", "second"}));
    EXPECT_EQ(out, "Console output: first\nConsole output: second\n");
    EXPECT_EQ(console.scroll, 0u);
}

TEST(Console, KeepsTheNewest128LinesAndCutsLongOnesByCharacter) {
    Console console;
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 130; ++i) console_print(console, std::to_string(i));
    std::string long_line;
    for (int i = 0; i < 600; ++i) long_line += "\xC3\xA9";
    console_print(console, long_line);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(console.log.size(), 128u);
    EXPECT_EQ(console.log.front(), "3");
    EXPECT_EQ(console.log.back().size(), 512u * 2);
    EXPECT_NE(out.find("Console output: " + long_line + "\n"), std::string::npos);
}

TEST(Console, TypingTakesPrintableAsciiUpTo256Characters) {
    Console console = quiet_console();
    type(console, U"a`b~c\u00E9\td");
    EXPECT_EQ(console.input, "abcd");
    EXPECT_EQ(console.cursor, 4u);

    console.input = std::string(255, 'x');
    console.cursor = 255;
    type(console, U"yz");
    EXPECT_EQ(console.input.size(), 256u);
    EXPECT_EQ(console.input.back(), 'y');
    type(console, U"w");
    EXPECT_EQ(console.input.size(), 256u);
}

TEST(Console, CursorEditing) {
    Console console = quiet_console();
    type(console, U"help");
    type(console, U"", {k::LEFT});
    type(console, U"", {k::LEFT});
    type(console, U"X");
    EXPECT_EQ(console.input, "heXlp");
    type(console, U"", {k::BACKSPACE});
    type(console, U"", {k::DELETE});
    EXPECT_EQ(console.input, "hep");
    type(console, U"", {k::HOME});
    type(console, U"", {k::BACKSPACE});
    type(console, U"", {k::LEFT});
    EXPECT_EQ(console.cursor, 0u);
    type(console, U"", {k::END});
    type(console, U"", {k::DELETE});
    type(console, U"", {k::RIGHT});
    EXPECT_EQ(console.cursor, 3u);
    EXPECT_EQ(console.input, "hep");
    const platform::InputState ctrl_u = frame({platform::KeyCode{'U'}}, U"", {k::CTRL});
    update_console(console, U"", ctrl_u);
    EXPECT_EQ(console.input, "");
    EXPECT_EQ(console.cursor, 0u);
}

TEST(Console, EnterEchoesKeepsHistoryWithoutRepeatsAndClearsTheLine) {
    Console console = quiet_console();
    ::testing::internal::CaptureStdout();
    const auto first = submit(console, U"  help");
    submit(console, U"  help");
    const auto blank = submit(console, U"   ");
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, ConsoleOutcome{ConsoleCommand{cc::Help{}}});
    EXPECT_FALSE(blank);
    EXPECT_EQ(console.history, (std::deque<std::string>{"  help"}));
    EXPECT_EQ(console.log.back(), ">   help");
    EXPECT_EQ(console.input, "");
    EXPECT_EQ(console.cursor, 0u);
    EXPECT_NE(out.find("Console: " + std::string("  help") + "\n"), std::string::npos);
    EXPECT_NE(out.find("Console output: >   help\n"), std::string::npos);
}

TEST(Console, HistoryHolds48AndBrowsesBackToTheDraft) {
    Console console = quiet_console();
    ::testing::internal::CaptureStdout();
    step_console_history(console, true);
    EXPECT_FALSE(console.browsing);
    for (int i = 0; i < 50; ++i) submit(console, std::u32string(U"god") + (i % 2 ? U" " : U""));
    for (int i = 0; i < 50; ++i) {
        std::u32string line = U"x";
        for (char c : std::to_string(i)) line += static_cast<char32_t>(c);
        submit(console, line);
    }
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(console.history.size(), CONSOLE_MAX_HISTORY);
    EXPECT_EQ(console.history.front(), "x2");
    EXPECT_EQ(console.history.back(), "x49");

    type(console, U"draft");
    type(console, U"", {k::UP});
    EXPECT_EQ(console.input, "x49");
    type(console, U"", {k::UP});
    EXPECT_EQ(console.input, "x48");
    EXPECT_EQ(console.cursor, 3u);
    type(console, U"", {k::DOWN});
    type(console, U"", {k::DOWN});
    EXPECT_EQ(console.input, "draft");
    EXPECT_FALSE(console.browsing);
    for (int i = 0; i < 60; ++i) step_console_history(console, true);
    EXPECT_EQ(console.input, "x2");
}

TEST(Console, PageKeysScrollByLogLines) {
    Console console;
    ::testing::internal::CaptureStdout();
    console_print(console, "only");
    type(console, U"", {k::PAGE_UP});
    EXPECT_EQ(console.scroll, 0u);
    for (int i = 0; i < 19; ++i) console_print(console, "line");
    ::testing::internal::GetCapturedStdout();
    type(console, U"", {k::PAGE_UP});
    type(console, U"", {k::PAGE_UP});
    EXPECT_EQ(console.scroll, 16u);
    type(console, U"", {k::PAGE_UP});
    EXPECT_EQ(console.scroll, 19u);
    type(console, U"", {k::PAGE_DOWN});
    EXPECT_EQ(console.scroll, 11u);
    type(console, U"", {k::PAGE_DOWN});
    type(console, U"", {k::PAGE_DOWN});
    EXPECT_EQ(console.scroll, 0u);
}

TEST(Console, TabCompletesOrListsTheMatches) {
    struct Case {
        std::u32string input;
        std::string expected_input;
        std::optional<std::string> listed;
    };
    const std::vector<Case> cases{
        {U"hel", "help ", std::nullopt},
        {U"HEL", "help ", std::nullopt},
        {U"c", "c", "cmdlist  clear  cg_cameradist  cheshire"},
        {U"he", "he", "help  health"},
        {U"zz", "zz", std::nullopt},
        {U"", "",
         "help  cmdlist  clear  version  status  maplist  map  restart  save  load  noclip  god  notarget  wuss  "
         "health  cg_cameradist  give  itemlist  cheshire  fullbright  quit"},
    };
    for (const Case& c : cases) {
        Console console;
        ::testing::internal::CaptureStdout();
        type(console, c.input);
        type(console, U"", {k::TAB});
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(console.input, c.expected_input);
        EXPECT_EQ(console.cursor, c.expected_input.size());
        if (c.listed) {
            ASSERT_EQ(console.log.size(), 1u);
            EXPECT_EQ(console.log.back(), *c.listed);
        } else {
            EXPECT_TRUE(console.log.empty());
        }
    }
}

ConsoleOutcome command(ConsoleCommand c) { return ConsoleOutcome{std::move(c)}; }
ConsoleOutcome reply(std::string_view text) { return ConsoleOutcome{ConsoleReply{std::string(text)}}; }

TEST(ConsoleParse, EveryCommandWordAndItsArguments) {
    const std::string health_reply = "Enter a finite number between 0 and 1000000.";
    const std::string camera_reply = "Enter a finite number between -1024 and 1024.";
    const std::vector<std::pair<std::string, ConsoleOutcome>> cases{
        {"help", command(cc::Help{})},
        {"cmdlist", command(cc::Help{})},
        {"/HELP", command(cc::Help{})},
        {"\\\\//help", command(cc::Help{})},
        {"help me", reply(UNKNOWN_COMMAND_REPLY)},
        {"clear", command(cc::Clear{})},
        {"version", command(cc::Version{})},
        {"status", command(cc::Status{})},
        {"getpos", command(cc::Status{})},
        {"maplist", command(cc::MapList{})},
        {"map demo", command(cc::Map{"demo", std::nullopt})},
        {"map Fortress1$fortress1_start2", command(cc::Map{"fortress1", "fortress1_start2"})},
        {"map demo$", reply(MAP_USAGE_REPLY)},
        {"map demo$a$b", reply(MAP_USAGE_REPLY)},
        {"map ../etc", reply(MAP_USAGE_REPLY)},
        {"map", reply(UNKNOWN_COMMAND_REPLY)},
        {"restart", command(cc::Restart{})},
        {"save", command(cc::Save{})},
        {"save quick", command(cc::Save{})},
        {"save auto", reply(UNKNOWN_COMMAND_REPLY)},
        {"load", command(cc::Load{false})},
        {"load quick", command(cc::Load{false})},
        {"load auto", command(cc::Load{true})},
        {"load slot3", reply(UNKNOWN_COMMAND_REPLY)},
        {"noclip", command(cc::Noclip{})},
        {"god", command(cc::God{})},
        {"notarget", command(cc::Notarget{})},
        {"wuss", command(cc::Wuss{})},
        {"health 50.5", command(cc::Health{50.5f})},
        {"health +7", command(cc::Health{7.0f})},
        {"health 2000000", command(cc::Health{2000000.0f})},
        {"health -1", command(cc::Health{-1.0f})},
        {"health abc", reply(health_reply)},
        {"health nan", reply(health_reply)},
        {"health inf", reply(health_reply)},
        {"health 1e39", reply(health_reply)},
        {"health 5x", reply(health_reply)},
        {"health", reply(UNKNOWN_COMMAND_REPLY)},
        {"cg_cameradist", command(cc::CameraDistance{std::nullopt})},
        {"cg_cameradist 128", command(cc::CameraDistance{128.0f})},
        {"cg_cameradist -1024", command(cc::CameraDistance{-1024.0f})},
        {"cg_cameradist 1024.5", reply(camera_reply)},
        {"cg_cameradist 2000", reply(camera_reply)},
        {"cg_cameradist nan", reply(camera_reply)},
        {"give all", command(cc::Give{"all"})},
        {"give Weapons", command(cc::Give{"weapons"})},
        {"give \"models/Star.tik\"", command(cc::Give{"star.tik"})},
        {"give //models/w_knife.tik", command(cc::Give{"w_knife.tik"})},
        {"give star", reply(GIVE_USAGE_REPLY)},
        {"give models/.tik", reply(GIVE_USAGE_REPLY)},
        {"give ../x.tik", reply(GIVE_USAGE_REPLY)},
        {"give models/sub/x.tik", reply(GIVE_USAGE_REPLY)},
        {"give \"", reply(GIVE_USAGE_REPLY)},
        {"give", reply(UNKNOWN_COMMAND_REPLY)},
        {"itemlist", command(cc::ItemList{})},
        {"cheshire", command(cc::Cheshire{})},
        {"fullbright", command(cc::Fullbright{})},
        {"quit", command(cc::Quit{})},
        {"quit now please", reply(UNKNOWN_COMMAND_REPLY)},
        {"noclip2", reply(UNKNOWN_COMMAND_REPLY)},
        {"/", reply(UNKNOWN_COMMAND_REPLY)},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(parse_console_line(line), expected) << line;
}

}  // namespace
}  // namespace orr
