#include "core/json/number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/json/mapping.hpp"

namespace orr::json {
namespace {

struct F32Case {
    float value;
    const char* text;
};

TEST(JsonNumber, F32TextIsShortestAtItsOwnWidth) {
    const F32Case cases[] = {
        {0.1f, "0.1"},
        {45.0f, "45.0"},
        {-1.0f, "-1.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.008333334f, "0.008333334"},
        {5.0f, "5.0"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {1.5e13f, "1.5e13"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {1.25e-7f, "1.25e-7"},
        {123.456f, "123.456"},
        {std::numeric_limits<float>::max(), "3.4028235e38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_f32(c.value), c.text) << c.text;
}

struct F64Case {
    double value;
    const char* text;
};

TEST(JsonNumber, F64TextSwitchesToExponentAtTheSameBoundsEveryTime) {
    const F64Case cases[] = {
        {0.1, "0.1"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {static_cast<double>(0.008333334f), "0.008333333767950535"},
        {3.0, "3.0"},
        {1.5, "1.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {123.456, "123.456"},
        {1e15, "1000000000000000.0"},
        {1234567890123456.0, "1234567890123456.0"},
        {1e16, "1e16"},
        {1.5e16, "1.5e16"},
        {1e21, "1e21"},
        {12345678901234567890.0, "1.2345678901234567e19"},
        {0.000123, "0.000123"},
        {1e-5, "0.00001"},
        {1e-6, "1e-6"},
        {-2.5e-8, "-2.5e-8"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_f64(c.value), c.text) << c.text;
}

// Any finite float printed and read back is the same bits, at both widths.
TEST(JsonNumber, PrintedFloatsReadBackExactly) {
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(rng());
        if (!std::isfinite(d)) continue;
        Number n;
        const std::string text = format_f64(d);
        ASSERT_EQ(classify_number(text, n), NumberError::None) << text;
        ASSERT_EQ(n.kind, Number::Kind::F64) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(n.f), std::bit_cast<std::uint64_t>(d)) << text;

        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(f)) continue;
        const std::string ftext = format_f32(f);
        ASSERT_EQ(classify_number(ftext, n), NumberError::None) << ftext;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(detail::narrow_to_f32(n.f)), std::bit_cast<std::uint32_t>(f)) << ftext;
    }
}

struct ClassifyCase {
    const char* text;
    NumberError error;
    Number::Kind kind;
    std::uint64_t u;
    std::int64_t i;
    double f;
};

TEST(JsonNumber, LiteralsKeepTheirKind) {
    const ClassifyCase cases[] = {
        {"5", NumberError::None, Number::Kind::U64, 5, 0, 0},
        {"0", NumberError::None, Number::Kind::U64, 0, 0, 0},
        {"5.0", NumberError::None, Number::Kind::F64, 0, 0, 5.0},
        {"1E2", NumberError::None, Number::Kind::F64, 0, 0, 100.0},
        {"-1", NumberError::None, Number::Kind::I64, 0, -1, 0},
        {"18446744073709551615", NumberError::None, Number::Kind::U64, 18446744073709551615u, 0, 0},
        {"18446744073709551616", NumberError::None, Number::Kind::F64, 0, 0, 18446744073709551616.0},
        {"-9223372036854775808", NumberError::None, Number::Kind::I64, 0, std::numeric_limits<std::int64_t>::min(), 0},
        {"-9223372036854775809", NumberError::None, Number::Kind::F64, 0, 0, -9223372036854775809.0},
        {"1e400", NumberError::OutOfRange, Number::Kind::U64, 0, 0, 0},
        {"-1e400", NumberError::OutOfRange, Number::Kind::U64, 0, 0, 0},
        {"1e-400", NumberError::None, Number::Kind::F64, 0, 0, 0.0},
        {"0.00000000000000000000000000001e-300", NumberError::None, Number::Kind::F64, 0, 0, 0.0},
        {"1000000000000000000000000000000e300", NumberError::OutOfRange, Number::Kind::U64, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Number n;
        ASSERT_EQ(classify_number(c.text, n), c.error) << c.text;
        if (c.error != NumberError::None) continue;
        ASSERT_EQ(n.kind, c.kind) << c.text;
        switch (c.kind) {
            case Number::Kind::U64: EXPECT_EQ(n.u, c.u) << c.text; break;
            case Number::Kind::I64: EXPECT_EQ(n.i, c.i) << c.text; break;
            case Number::Kind::F64: EXPECT_EQ(n.f, c.f) << c.text; break;
        }
    }
}

TEST(JsonNumber, MinusZeroIsAFloatThatKeepsItsSign) {
    Number n;
    ASSERT_EQ(classify_number("-0", n), NumberError::None);
    EXPECT_EQ(n.kind, Number::Kind::F64);
    EXPECT_TRUE(std::signbit(n.f));
    ASSERT_EQ(classify_number("-1e-400", n), NumberError::None);
    EXPECT_TRUE(std::signbit(n.f));
}

TEST(JsonNumber, NarrowingBeyondTheFloatRangeGivesInfinities) {
    EXPECT_EQ(detail::narrow_to_f32(1e39), std::numeric_limits<float>::infinity());
    EXPECT_EQ(detail::narrow_to_f32(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(detail::narrow_to_f32(3.4028235e38), std::numeric_limits<float>::max());
    // Just under halfway to the next power of two still rounds to the largest float.
    EXPECT_EQ(detail::narrow_to_f32(0x1.fffffefffffffp127), std::numeric_limits<float>::max());
    EXPECT_EQ(detail::narrow_to_f32(0x1.ffffffp127), std::numeric_limits<float>::infinity());
    EXPECT_EQ(detail::narrow_to_f32(0.1), 0.1f);
}

}  // namespace
}  // namespace orr::json
