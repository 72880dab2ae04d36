#include "core/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace orr {
namespace {

using namespace std::string_view_literals;

// Readable failure output for byte strings.
std::string hex(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out.push_back(' ');
        out.push_back(DIGITS[b >> 4]);
        out.push_back(DIGITS[b & 15]);
    }
    return out;
}

TEST(Utf8Strict, AcceptsValidText) {
    const std::string_view cases[] = {
        ""sv,
        "plain ascii"sv,
        "nul\0inside"sv,
        "\xC2\x80"sv,              // U+0080, smallest two-byte form
        "caf\xC3\xA9"sv,           // é
        "\xDF\xBF"sv,              // U+07FF
        "\xE0\xA0\x80"sv,          // U+0800, smallest three-byte form
        "\xE2\x82\xAC"sv,          // €
        "\xED\x9F\xBF"sv,          // U+D7FF, just below the surrogates
        "\xEE\x80\x80"sv,          // U+E000, just above them
        "\xEF\xBF\xBF"sv,          // U+FFFF
        "\xF0\x90\x80\x80"sv,      // U+10000, smallest four-byte form
        "\xF0\x9F\x98\x80!"sv,     // emoji then ASCII
        "\xF4\x8F\xBF\xBF"sv,      // U+10FFFF
    };
    for (std::string_view c : cases) {
        const Result<std::string> decoded = decode_utf8(c);
        ASSERT_TRUE(decoded.has_value()) << hex(c) << ": " << decoded.error().full();
        EXPECT_EQ(decoded.value(), c);
        EXPECT_EQ(utf8_valid_up_to(c), c.size());
        EXPECT_EQ(decode_utf8_lossy(c), c);
    }
}

struct RejectCase {
    std::string_view bytes;
    const char* message;
};

TEST(Utf8Strict, RejectsWithTheOffsetOfTheBadSequence) {
    const RejectCase cases[] = {
        {"\x80"sv, "Invalid UTF-8 at byte 0"},                   // stray continuation
        {"ab\xBF"sv, "Invalid UTF-8 at byte 2"},
        {"ab\xC0\xAF"sv, "Invalid UTF-8 at byte 2"},             // overlong '/'
        {"\xC1\xBF"sv, "Invalid UTF-8 at byte 0"},               // overlong U+007F
        {"\xE0\x80\xAF"sv, "Invalid UTF-8 at byte 0"},           // overlong three-byte
        {"\xE0\x9F\xBF"sv, "Invalid UTF-8 at byte 0"},           // overlong U+07FF
        {"\xF0\x8F\xBF\xBF"sv, "Invalid UTF-8 at byte 0"},       // overlong U+FFFF
        {"x\xED\xA0\x80"sv, "Invalid UTF-8 at byte 1"},          // U+D800
        {"\xED\xBF\xBF"sv, "Invalid UTF-8 at byte 0"},           // U+DFFF
        {"\xF4\x90\x80\x80"sv, "Invalid UTF-8 at byte 0"},       // U+110000
        {"\xF5\x80\x80\x80"sv, "Invalid UTF-8 at byte 0"},
        {"\xFE"sv, "Invalid UTF-8 at byte 0"},
        {"\xFF"sv, "Invalid UTF-8 at byte 0"},
        {"\xE2\x82" "A"sv, "Invalid UTF-8 at byte 0"},           // cut short by a non-continuation byte
        {"\xC3\xA9\xC3("sv, "Invalid UTF-8 at byte 2"},
        {"a\xC3"sv, "Truncated UTF-8 sequence at byte 1"},
        {"\xE2\x82"sv, "Truncated UTF-8 sequence at byte 0"},
        {"ok \xF0\x9F\x98"sv, "Truncated UTF-8 sequence at byte 3"},
        {"\xC3"sv, "Truncated UTF-8 sequence at byte 0"},
    };
    for (const RejectCase& c : cases) {
        const Result<std::string> decoded = decode_utf8(c.bytes);
        ASSERT_FALSE(decoded.has_value()) << hex(c.bytes);
        EXPECT_EQ(decoded.error().full(), c.message) << hex(c.bytes);
        EXPECT_FALSE(validate_utf8(c.bytes).has_value()) << hex(c.bytes);
    }
}

TEST(Utf8Strict, AcceptsUnsignedByteBuffers) {
    const std::vector<std::uint8_t> good = {0x68, 0xC3, 0xA9};
    const std::vector<std::uint8_t> bad = {0x68, 0xC3};
    EXPECT_EQ(decode_utf8(good).value(), "h\xC3\xA9");
    EXPECT_EQ(decode_utf8(bad).error().full(), "Truncated UTF-8 sequence at byte 1");
}

struct LossyCase {
    std::string_view bytes;
    std::string_view expected;
};

TEST(Utf8Lossy, ReplacesEachMaximalSubpart) {
    const LossyCase cases[] = {
        // Unicode's own example of maximal subparts.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64"sv,
         "a\uFFFD\uFFFD\uFFFD" "b\uFFFD" "c\uFFFD\uFFFD" "d"sv},
        {"\xE0\x80\xAF"sv, "\uFFFD\uFFFD\uFFFD"sv},         // overlong: no lead can start it
        {"\xED\xA0\x80"sv, "\uFFFD\uFFFD\uFFFD"sv},         // surrogate
        {"\xF4\x90\x80\x80"sv, "\uFFFD\uFFFD\uFFFD\uFFFD"sv},
        {"\xC0\xAF"sv, "\uFFFD\uFFFD"sv},
        {"\xE2\x82"sv, "\uFFFD"sv},                          // truncated at the end: one replacement
        {"\xF0\x9F\x98" "A"sv, "\uFFFD" "A"sv},
        {"\xE2\x82\xE2\x82\xAC"sv, "\uFFFD\u20AC"sv},
        {"\xFF\xFE"sv, "\uFFFD\uFFFD"sv},
        {"caf\xE9"sv, "caf\uFFFD"sv},
        {"\xEF\xBB\xBF"sv, "\uFEFF"sv},                      // a mark is kept here; only decode_bom_text drops it
    };
    for (const LossyCase& c : cases) {
        const std::string out = decode_utf8_lossy(c.bytes);
        EXPECT_EQ(out, c.expected) << hex(c.bytes) << " gave " << hex(out);
        EXPECT_TRUE(validate_utf8(out).has_value());
    }
}

struct AppendCase {
    char32_t code_point;
    std::string_view expected;
};

TEST(Utf8Append, EncodesEveryLengthAndReplacesNonScalars) {
    const AppendCase cases[] = {
        {U'\0', "\0"sv},
        {0x7F, "\x7F"sv},
        {0x80, "\xC2\x80"sv},
        {0x7FF, "\xDF\xBF"sv},
        {0x800, "\xE0\xA0\x80"sv},
        {0xFFFF, "\xEF\xBF\xBF"sv},
        {0x10000, "\xF0\x90\x80\x80"sv},
        {0x1F600, "\xF0\x9F\x98\x80"sv},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"sv},
        {0xD800, "\xEF\xBF\xBD"sv},
        {0xDFFF, "\xEF\xBF\xBD"sv},
        {0x110000, "\xEF\xBF\xBD"sv},
        {0xFFFFFFFF, "\xEF\xBF\xBD"sv},
    };
    for (const AppendCase& c : cases) {
        std::string out = "x";
        append_utf8(out, c.code_point);
        EXPECT_EQ(out, "x" + std::string(c.expected)) << std::hex << static_cast<std::uint32_t>(c.code_point);
    }
}

TEST(Utf8Iterator, WalksCodePointsWithPositions) {
    static_assert(std::forward_iterator<Utf8Iterator>);
    static_assert(std::ranges::forward_range<Utf8CodePoints>);

    struct Expected {
        char32_t code_point;
        std::size_t position;
        std::size_t length;
        bool valid;
    };
    const std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF" "z\xE2\x82"sv;
    const Expected expected[] = {
        {U'a', 0, 1, true},      {U'\u00E9', 1, 2, true},  {U'\u20AC', 3, 3, true}, {U'\U0001F600', 6, 4, true},
        {U'\uFFFD', 10, 1, false}, {U'z', 11, 1, true},    {U'\uFFFD', 12, 2, false},
    };
    std::size_t i = 0;
    for (auto it = code_points(text).begin(); it != std::default_sentinel; ++it, ++i) {
        ASSERT_LT(i, std::size(expected));
        EXPECT_EQ(*it, expected[i].code_point) << "index " << i;
        EXPECT_EQ(it.position(), expected[i].position) << "index " << i;
        EXPECT_EQ(it.length(), expected[i].length) << "index " << i;
        EXPECT_EQ(it.valid(), expected[i].valid) << "index " << i;
    }
    EXPECT_EQ(i, std::size(expected));

    // Re-encoding the walk gives the replacing decoder's text.
    std::string rebuilt;
    for (char32_t c : code_points(text)) append_utf8(rebuilt, c);
    EXPECT_EQ(rebuilt, decode_utf8_lossy(text));

    EXPECT_TRUE(code_points("").begin() == std::default_sentinel);
}

TEST(Utf8Iterator, StepReportsTruncatedLength) {
    const Utf8Step step = decode_utf8_step("xx\xF0\x9F\x98"sv, 2);
    EXPECT_FALSE(step.valid);
    EXPECT_EQ(step.length, 3u);
    EXPECT_EQ(step.code_point, REPLACEMENT_CHARACTER);

    const Utf8Step past_end = decode_utf8_step("ab"sv, 2);
    EXPECT_FALSE(past_end.valid);
    EXPECT_EQ(past_end.length, 0u);
}

// The big-endian cases are the little-endian ones with each byte pair swapped.
std::string swap_pairs(std::string_view bytes) {
    std::string out(bytes);
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
}

TEST(Utf16, DecodesBothByteOrdersWithReplacement) {
    const LossyCase little_endian[] = {
        {""sv, ""sv},
        {"A\0b\0"sv, "Ab"sv},
        {"\0\0"sv, "\0"sv},
        {"\xE9\0"sv, "\u00E9"sv},
        {"\xAC\x20"sv, "\u20AC"sv},
        {"\xFF\xFF"sv, "\uFFFF"sv},
        {"\x3D\xD8\x00\xDE"sv, "\U0001F600"sv},              // surrogate pair
        {"\xFF\xDB\xFF\xDF"sv, "\U0010FFFF"sv},
        {"\x3D\xD8"sv, "\uFFFD"sv},                          // high surrogate at the end
        {"\x3D\xD8" "A\0"sv, "\uFFFD" "A"sv},                // high surrogate then a letter
        {"\x3D\xD8\x3D\xD8\x00\xDE"sv, "\uFFFD\U0001F600"sv}, // two highs, then a low
        {"\x00\xDE" "A\0"sv, "\uFFFD" "A"sv},                // lone low surrogate
        {"\x00\xDE\x3D\xD8"sv, "\uFFFD\uFFFD"sv},            // pair in the wrong order
        {"A\0B"sv, "A\uFFFD"sv},                             // odd trailing byte
        {"Z"sv, "\uFFFD"sv},
        {"\x3D\xD8\x00"sv, "\uFFFD\uFFFD"sv},                // high surrogate, then an odd byte
    };
    for (const LossyCase& c : little_endian) {
        EXPECT_EQ(decode_utf16le(c.bytes), c.expected) << "LE " << hex(c.bytes);
        const std::string swapped = swap_pairs(c.bytes);
        EXPECT_EQ(decode_utf16be(swapped), c.expected) << "BE " << hex(swapped);
    }
}

TEST(Windows1252, MapsEveryHighControlByte) {
    // 0x80 to 0x9F in order; the five undefined bytes give their C1 control.
    const std::string_view expected[32] = {
        "\u20AC"sv, "\xC2\x81"sv, "\u201A"sv, "\u0192"sv, "\u201E"sv, "\u2026"sv, "\u2020"sv, "\u2021"sv,
        "\u02C6"sv, "\u2030"sv,   "\u0160"sv, "\u2039"sv, "\u0152"sv, "\xC2\x8D"sv, "\u017D"sv, "\xC2\x8F"sv,
        "\xC2\x90"sv, "\u2018"sv, "\u2019"sv, "\u201C"sv, "\u201D"sv, "\u2022"sv, "\u2013"sv, "\u2014"sv,
        "\u02DC"sv, "\u2122"sv,   "\u0161"sv, "\u203A"sv, "\u0153"sv, "\xC2\x9D"sv, "\u017E"sv, "\u0178"sv,
    };
    for (int b = 0x80; b <= 0x9F; ++b) {
        const std::string in(1, static_cast<char>(b));
        EXPECT_EQ(decode_windows_1252(in), expected[b - 0x80]) << std::hex << b;
    }
}

TEST(Windows1252, KeepsAsciiAndLatin1) {
    const LossyCase cases[] = {
        {""sv, ""sv},
        {"TALK\r\n"sv, "TALK\r\n"sv},
        {"\0\x7F"sv, "\0\x7F"sv},
        {"caf\xE9"sv, "caf\u00E9"sv},
        {"\xA0\xFF"sv, "\u00A0\u00FF"sv},
        {"\x93quoted\x94 \x96 \x85"sv, "\u201Cquoted\u201D \u2013 \u2026"sv},
    };
    for (const LossyCase& c : cases) EXPECT_EQ(decode_windows_1252(c.bytes), c.expected) << hex(c.bytes);

    // Every byte decodes to exactly one code point, its own for 0xA0 and above.
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string decoded = decode_windows_1252(all);
    std::vector<char32_t> points;
    for (char32_t c : code_points(decoded)) points.push_back(c);
    ASSERT_EQ(points.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80 || b >= 0xA0) {
            EXPECT_EQ(points[b], static_cast<char32_t>(b)) << b;
        }
    }
}

struct BomCase {
    std::string_view bytes;
    TextEncoding encoding;
    std::size_t bom_length;
    std::string_view text;
};

TEST(Bom, SelectsTheDecoderAndDropsTheMark) {
    const BomCase cases[] = {
        {"\xEF\xBB\xBFhi \xC3\xA9"sv, TextEncoding::Utf8, 3, "hi \u00E9"sv},
        {"\xEF\xBB\xBF" "bad\xE9"sv, TextEncoding::Utf8, 3, "bad\uFFFD"sv},
        {"\xEF\xBB\xBF"sv, TextEncoding::Utf8, 3, ""sv},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"sv, TextEncoding::Utf8, 3, "\uFEFF"sv},  // only the first mark goes
        {"\xFF\xFEh\0\xAC\x20"sv, TextEncoding::Utf16Le, 2, "h\u20AC"sv},
        {"\xFF\xFE"sv, TextEncoding::Utf16Le, 2, ""sv},
        {"\xFF\xFEh"sv, TextEncoding::Utf16Le, 2, "\uFFFD"sv},
        {"\xFE\xFF\0h\x20\xAC"sv, TextEncoding::Utf16Be, 2, "h\u20AC"sv},
        {"\xFE\xFF\xD8\x3D\xDE\x00"sv, TextEncoding::Utf16Be, 2, "\U0001F600"sv},
        {"plain"sv, TextEncoding::Windows1252, 0, "plain"sv},
        {""sv, TextEncoding::Windows1252, 0, ""sv},
        {"\xFF"sv, TextEncoding::Windows1252, 0, "\u00FF"sv},        // one byte is no mark
        {"\xFE"sv, TextEncoding::Windows1252, 0, "\u00FE"sv},
        {"\xEF\xBB"sv, TextEncoding::Windows1252, 0, "\u00EF\u00BB"sv},
        {"\xC3\xA9"sv, TextEncoding::Windows1252, 0, "\u00C3\u00A9"sv},  // UTF-8 without a mark is 1252
        {"\x80\x81"sv, TextEncoding::Windows1252, 0, "\u20AC\xC2\x81"sv},
    };
    for (const BomCase& c : cases) {
        const BomDetection bom = detect_bom(c.bytes);
        EXPECT_EQ(bom.encoding, c.encoding) << hex(c.bytes);
        EXPECT_EQ(bom.bom_length, c.bom_length) << hex(c.bytes);
        EXPECT_EQ(decode_bom_text(c.bytes), c.text) << hex(c.bytes);
    }
    const std::vector<std::uint8_t> bytes = {0xFF, 0xFE, 0x41, 0x00};
    EXPECT_EQ(decode_bom_text(bytes), "A");
}

TEST(WhiteSpace, ExactlyTheTwentyFivePropertyCodePoints) {
    const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                              0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                              0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char32_t c : white) EXPECT_TRUE(is_unicode_white_space(c)) << std::hex << static_cast<std::uint32_t>(c);

    // Neighbours and look-alikes that are not White_Space.
    const char32_t not_white[] = {0x00,   0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86,   0x9F,
                                  0xA1,   0x167F, 0x1681, 0x180E, 0x1FFF, 0x200B, 0x200C, 0x2027,
                                  0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF};
    for (char32_t c : not_white) EXPECT_FALSE(is_unicode_white_space(c)) << std::hex << static_cast<std::uint32_t>(c);

    std::vector<char32_t> found;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (is_unicode_white_space(c)) found.push_back(c);
    EXPECT_EQ(found, std::vector<char32_t>(std::begin(white), std::end(white)));
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    struct CharCase {
        char in;
        char lower;
        char upper;
    };
    const CharCase chars[] = {
        {'@', '@', '@'}, {'A', 'a', 'A'}, {'M', 'm', 'M'}, {'Z', 'z', 'Z'}, {'[', '[', '['},
        {'`', '`', '`'}, {'a', 'a', 'A'}, {'z', 'z', 'Z'}, {'{', '{', '{'}, {'0', '0', '0'},
        {'\xC9', '\xC9', '\xC9'}, {'\xE9', '\xE9', '\xE9'}, {'\0', '\0', '\0'},
    };
    for (const CharCase& c : chars) {
        EXPECT_EQ(ascii_lower(c.in), c.lower) << static_cast<int>(c.in);
        EXPECT_EQ(ascii_upper(c.in), c.upper) << static_cast<int>(c.in);
    }
    EXPECT_EQ(ascii_lower("Base_D.PK3 \xC3\x89t\xC3\xA9"sv), "base_d.pk3 \xC3\x89t\xC3\xA9");
    EXPECT_EQ(ascii_upper("Sound/Character/x.wav \xC3\xA9"sv), "SOUND/CHARACTER/X.WAV \xC3\xA9");
}

TEST(AsciiCase, IEquals) {
    struct EqualsCase {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    const EqualsCase cases[] = {
        {"pak4_English.PK3"sv, "PAK4_ENGLISH.pk3"sv, true},
        {""sv, ""sv, true},
        {"manatype"sv, "ManaType"sv, true},
        {"abc"sv, "abd"sv, false},
        {"abc"sv, "abcd"sv, false},
        {"@"sv, "`"sv, false},        // differ only in the 0x20 bit, but are not letters
        {"["sv, "{"sv, false},
        {"\xC3\x89"sv, "\xC3\xA9"sv, false},  // É and é: not ASCII
        {"a\0b"sv, "A\0B"sv, true},
        {"a\0b"sv, "a\0c"sv, false},
    };
    for (const EqualsCase& c : cases) {
        EXPECT_EQ(ascii_iequals(c.a, c.b), c.equal) << hex(c.a) << " / " << hex(c.b);
        EXPECT_EQ(ascii_iequals(c.b, c.a), c.equal) << hex(c.b) << " / " << hex(c.a);
    }
}

}  // namespace
}  // namespace orr
