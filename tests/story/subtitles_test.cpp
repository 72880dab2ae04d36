#include "story/subtitles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orr::story {
namespace {

std::string utf16(std::u16string_view text, bool little_endian) {
    std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += little_endian ? low : high;
        bytes += little_endian ? high : low;
    }
    return bytes;
}

TEST(ParseSubtitleFile, ReadsKeysAndJoinsTheirLines) {
    const std::string file =
        "TALK\r\n"
        "orphan text before any key\n"
        "// comment\n"
        "\"sound/character/zurod/test1.wav\"\n"
        "  Hello there.  \n"
        "\n"
        "\"SOUND\\Character\\Gnome\\torch\\test2.WAV\r\n"
        "Second line\r"
        "continues here.\n"
        "\"sound/character/../bad.wav\"\n"
        "ignored: no current key\n"
        "\"sound/character/zurod/test1.wav\" trailing\n"
        "and more\n";
    const SubtitleTable expected = {
        {"sound/character/gnome/torch/test2.wav", "Second line continues here."},
        {"sound/character/zurod/test1.wav", "Hello there. and more"},
    };
    EXPECT_EQ(parse_subtitle_file(file), expected);
}

TEST(ParseSubtitleFile, DecodesByByteOrderMark) {
    const std::string key = "\"sound/character/cat/a.wav\"\n";
    struct Case {
        std::string what;
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + key + "na\xC3\xAFve \xE2\x80\x94 caf\xC3\xA9", "na\u00efve \u2014 caf\u00e9"},
        {"UTF-16 little-endian", utf16(u"\"sound/character/cat/a.wav\"\n\u00c4rger \u2019s", true),
         "\u00c4rger \u2019s"},
        {"UTF-16 big-endian", utf16(u"\"sound/character/cat/a.wav\"\r\nZ\u00fcrich", false), "Z\u00fcrich"},
        {"Windows-1252 without a mark", key + "na\xEFve \x97 \x93q\x94 \x81", "na\u00efve \u2014 \u201cq\u201d \u0081"},
        {"malformed UTF-8 after its mark", "\xEF\xBB\xBF" + key + "a\xC3(", "a\uFFFD("},
        {"no-break space trimmed", key + "\xA0text\xA0", "text"},
    };
    for (const Case& c : cases) {
        const SubtitleTable table = parse_subtitle_file(c.bytes);
        ASSERT_EQ(table.size(), 1u) << c.what;
        EXPECT_EQ(table.begin()->second, c.text) << c.what;
    }
}

TEST(ParseSubtitleFile, CapsEachSubtitleAt8192Bytes) {
    const std::string key = "\"sound/character/cat/a.wav\"\n";
    struct Case {
        std::string what;
        std::vector<std::size_t> lines;  // lengths of the text lines, in order
        std::size_t kept;                // length of the subtitle
    };
    const std::vector<Case> cases = {
        {"one line at the cap", {8192}, 8192},
        {"one line over the cap", {8193}, 0},
        {"second line reaching the cap", {8000, 192}, 8193},
        {"second line over the cap dropped, a later one kept", {8000, 193, 100}, 8101},
    };
    for (const Case& c : cases) {
        std::string file = key;
        for (const std::size_t n : c.lines) file += std::string(n, 'x') + "\n";
        const SubtitleTable table = parse_subtitle_file(file);
        const auto found = table.find("sound/character/cat/a.wav");
        EXPECT_EQ(found == table.end() ? 0 : found->second.size(), c.kept) << c.what;
        EXPECT_EQ(found != table.end(), c.kept > 0) << c.what;
    }
}

}  // namespace
}  // namespace orr::story
