#include "core/transliteration.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

TEST(Transliteration, PlainAsciiSpellings) {
    struct Case {
        char32_t c;
        const char* ascii;  // null: none
    };
    const Case cases[] = {
        {U'a', "a"},       {U'\0', nullptr},   {U'\u00e9', "e"},  {U'\u00c6', "AE"}, {U'\u00df', "ss"},
        {U'\u00ef', "i"},  {U'\u0141', "L"},   {U'\u0153', "oe"}, {U'\u017e', "z"},  {U'\u2019', "'"},
        {U'\u2026', "..."}, {U'\u20ac', "EUR"}, {U'\u0180', nullptr}, {U'\u4e16', nullptr}, {U'\u0080', nullptr},
    };
    for (const Case& c : cases) {
        const auto got = ascii_transliteration(c.c);
        if (c.c == 0) {
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, std::string_view("\0", 1));
        } else if (!c.ascii) {
            EXPECT_FALSE(got) << static_cast<std::uint32_t>(c.c);
        } else {
            ASSERT_TRUE(got) << static_cast<std::uint32_t>(c.c);
            EXPECT_EQ(*got, c.ascii) << static_cast<std::uint32_t>(c.c);
        }
    }
}

}  // namespace
}  // namespace orr
