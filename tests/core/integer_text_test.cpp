#include "core/integer_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orr {
namespace {

TEST(IntegerText, ParsesSignedDecimalsWithTheReadersErrors) {
    struct Case {
        std::string text;
        std::int64_t value;  // when message is empty
        std::string message;
    };
    const Case cases[] = {
        {"0", 0, ""},
        {"-0", 0, ""},
        {"+17", 17, ""},
        {"-1", -1, ""},
        {"2147483647", 2147483647, ""},
        {"-2147483648", -2147483648LL, ""},
        {"2147483648", 0, "number too large to fit in target type"},
        {"-2147483649", 0, "number too small to fit in target type"},
        {"99999999999x", 0, "number too large to fit in target type"},  // the overflow comes first
        {"", 0, "cannot parse integer from empty string"},
        {"-", 0, "invalid digit found in string"},
        {"+", 0, "invalid digit found in string"},
        {" 1", 0, "invalid digit found in string"},
        {"1.0", 0, "invalid digit found in string"},
        {"--1", 0, "invalid digit found in string"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_decimal_integer<std::int32_t>(c.text);
        if (c.message.empty()) {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(*parsed, c.value) << c.text;
        } else {
            ASSERT_FALSE(parsed) << c.text;
            EXPECT_EQ(parsed.error().message(), c.message) << c.text;
        }
    }
}

TEST(IntegerText, UnsignedTypesRefuseTheMinusSign) {
    EXPECT_EQ(parse_decimal_integer<std::uint8_t>("255").value(), 255);
    EXPECT_EQ(parse_decimal_integer<std::uint8_t>("256").error().message(), "number too large to fit in target type");
    EXPECT_EQ(parse_decimal_integer<std::uint8_t>("-1").error().message(), "invalid digit found in string");
}

}  // namespace
}  // namespace orr
