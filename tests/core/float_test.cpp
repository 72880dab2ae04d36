#include "core/float.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace orr {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// `input` is written as a double; rows whose value a float holds exactly are
// also run through the float overload.
template <class Int>
struct CastCase {
    double input;
    Int expected;
};

template <class Int>
void check_casts(std::span<const CastCase<Int>> cases) {
    for (const CastCase<Int>& c : cases) {
        EXPECT_EQ(saturating_cast<Int>(c.input), c.expected) << "double " << c.input;
        const float f = static_cast<float>(c.input);
        if (std::isnan(c.input) || static_cast<double>(f) == c.input) {
            EXPECT_EQ(saturating_cast<Int>(f), c.expected) << "float " << c.input;
        }
    }
}

TEST(SaturatingCast, Int8) {
    const CastCase<std::int8_t> cases[] = {
        {NaN, 0},       {-NaN, 0},      {INF, 127},      {-INF, -128}, {1e30, 127},   {-1e30, -128},
        {127.0, 127},   {127.99, 127},  {128.0, 127},    {-128.0, -128}, {-128.99, -128}, {-129.0, -128},
        {2.9, 2},       {-2.9, -2},     {0.5, 0},        {-0.5, 0},    {-0.0, 0},
    };
    check_casts<std::int8_t>(cases);
}

TEST(SaturatingCast, Uint8) {
    const CastCase<std::uint8_t> cases[] = {
        {NaN, 0},     {INF, 255},     {-INF, 0},   {255.0, 255}, {255.5, 255}, {256.0, 255},
        {-1.0, 0},    {-0.99, 0},     {-1e30, 0},  {2.9, 2},     {0.0, 0},     {-0.0, 0},
    };
    check_casts<std::uint8_t>(cases);
}

TEST(SaturatingCast, Int16) {
    const CastCase<std::int16_t> cases[] = {
        {NaN, 0},           {INF, 32767},        {-INF, -32768},     {32767.0, 32767},
        {32767.75, 32767},  {32768.0, 32767},    {-32768.0, -32768}, {-32768.5, -32768},
        {-32769.0, -32768}, {-32767.9, -32767},  {1234.5, 1234},     {-1234.5, -1234},
    };
    check_casts<std::int16_t>(cases);
}

TEST(SaturatingCast, Uint16) {
    const CastCase<std::uint16_t> cases[] = {
        {NaN, 0}, {INF, 65535}, {-INF, 0}, {65535.0, 65535}, {65535.5, 65535}, {65536.0, 65535}, {-7.0, 0}, {7.7, 7},
    };
    check_casts<std::uint16_t>(cases);
}

TEST(SaturatingCast, Int32) {
    const CastCase<std::int32_t> cases[] = {
        {NaN, 0},
        {-NaN, 0},
        {INF, 2147483647},
        {-INF, -2147483647 - 1},
        // float(INT32_MAX) rounds up to 2^31, which must not wrap.
        {2147483648.0, 2147483647},
        {2147483647.0, 2147483647},
        {2147483647.5, 2147483647},
        {2147483520.0, 2147483520},  // the largest float below 2^31
        {-2147483648.0, -2147483647 - 1},
        {-2147483648.75, -2147483647 - 1},
        {-2147483649.0, -2147483647 - 1},
        {-2147483520.0, -2147483520},
        {-4294967296.0, -2147483647 - 1},
        {16777217.0, 16777217},
        {-3.99, -3},
        {3.99, 3},
    };
    check_casts<std::int32_t>(cases);
}

TEST(SaturatingCast, Uint32) {
    const CastCase<std::uint32_t> cases[] = {
        {NaN, 0},
        {INF, 4294967295u},
        {-INF, 0},
        {4294967296.0, 4294967295u},
        {4294967295.0, 4294967295u},
        {4294967295.5, 4294967295u},
        {4294967040.0, 4294967040u},  // the largest float below 2^32
        {2147483648.0, 2147483648u},
        {-1.0, 0},
        {-0.5, 0},
        {-2147483648.0, 0},
        {1e20, 4294967295u},
        {0.999, 0},
    };
    check_casts<std::uint32_t>(cases);
}

TEST(SaturatingCast, Int64) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    const CastCase<std::int64_t> cases[] = {
        {NaN, 0},
        {INF, MAX},
        {-INF, MIN},
        // 2^63: both float(INT64_MAX) and double(INT64_MAX) round up to it.
        {9223372036854775808.0, MAX},
        {9223372036854774784.0, 9223372036854774784},  // the largest double below 2^63
        {9223371487098961920.0, 9223371487098961920},  // the largest float below 2^63
        {-9223372036854775808.0, MIN},
        {-9223372036854777856.0, MIN},  // the next double below -2^63
        {-9223372036854774784.0, -9223372036854774784},
        {1e19, MAX},
        {-1e19, MIN},
        {-42.75, -42},
    };
    check_casts<std::int64_t>(cases);
}

TEST(SaturatingCast, Uint64) {
    constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();
    const CastCase<std::uint64_t> cases[] = {
        {NaN, 0},
        {INF, MAX},
        {-INF, 0},
        {18446744073709551616.0, MAX},                    // 2^64
        {18446744073709549568.0, 18446744073709549568u},  // the largest double below 2^64
        {18446742974197923840.0, 18446742974197923840u},  // the largest float below 2^64
        {9223372036854775808.0, 9223372036854775808u},
        {-1.0, 0},
        {-1e30, 0},
        {1e30, MAX},
        {42.75, 42},
    };
    check_casts<std::uint64_t>(cases);
}

TEST(SaturatingCast, OtherIntegerTypesAndCompileTime) {
    EXPECT_EQ(saturating_cast<long long>(-INF), std::numeric_limits<long long>::min());
    EXPECT_EQ(saturating_cast<unsigned long>(1e300), std::numeric_limits<unsigned long>::max());
    EXPECT_EQ(saturating_cast<char16_t>(70000.0f), char16_t(0xFFFF));
    EXPECT_EQ(saturating_cast<signed char>(-200.0f), -128);
    static_assert(saturating_cast<int>(std::numeric_limits<float>::quiet_NaN()) == 0);
    static_assert(saturating_cast<int>(3e9f) == 2147483647);
    static_assert(saturating_cast<unsigned>(-3.5) == 0u);
}

// The IEEE total order, lowest first. NaNs carry their sign.
template <class F>
std::vector<F> ordered_values() {
    using L = std::numeric_limits<F>;
    return {-L::quiet_NaN(), -L::infinity(), -L::max(), F(-1), -L::min(), -L::denorm_min(), F(-0.0),
            F(0.0),          L::denorm_min(), L::min(),  F(1),  L::max(),  L::infinity(),    L::quiet_NaN()};
}

template <class F>
void check_total_order() {
    const std::vector<F> values = ordered_values<F>();
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = 0; j < values.size(); ++j) {
            const std::strong_ordering expected = i <=> j;
            EXPECT_EQ(total_order_compare(values[i], values[j]), expected) << i << " vs " << j;
            EXPECT_EQ(TotalOrderLess{}(values[i], values[j]), i < j) << i << " vs " << j;
        }
    }
}

TEST(TotalOrder, FloatRanksNanInfinitiesAndZeros) { check_total_order<float>(); }
TEST(TotalOrder, DoubleRanksNanInfinitiesAndZeros) { check_total_order<double>(); }

template <class F, class Bits>
void check_sort() {
    const std::vector<F> expected = ordered_values<F>();
    std::vector<F> shuffled = expected;
    // Repeats give std::sort equal keys to handle as well.
    shuffled.insert(shuffled.end(), expected.begin(), expected.end());
    std::mt19937 rng(7);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    std::sort(shuffled.begin(), shuffled.end(), TotalOrderLess{});
    ASSERT_EQ(shuffled.size(), expected.size() * 2);
    for (std::size_t i = 0; i < shuffled.size(); ++i)
        EXPECT_EQ(std::bit_cast<Bits>(shuffled[i]), std::bit_cast<Bits>(expected[i / 2])) << "index " << i;
}

TEST(TotalOrder, SortsNanKeysWithoutRawLess) {
    check_sort<float, std::uint32_t>();
    check_sort<double, std::uint64_t>();
}

TEST(TotalOrder, NanPayloadsOrderedWithinTheirSign) {
    const float small_payload = std::bit_cast<float>(0x7FC00001u);
    const float large_payload = std::bit_cast<float>(0x7FC00002u);
    EXPECT_EQ(total_order_compare(small_payload, large_payload), std::strong_ordering::less);
    EXPECT_EQ(total_order_compare(-small_payload, -large_payload), std::strong_ordering::greater);
    EXPECT_EQ(total_order_compare(small_payload, small_payload), std::strong_ordering::equal);
}

struct FloatTextCase {
    float input;
    const char* general;
    const char* fixed;
};

TEST(ShortestText, FloatAtFloatWidth) {
    const FloatTextCase cases[] = {
        {0.1f, "0.1", "0.1"},
        {100.0f, "100", "100"},
        {1.0f, "1", "1"},
        {-0.0f, "-0", "-0"},
        {57.5f, "57.5", "57.5"},
        {0.008333334f, "0.008333334", "0.008333334"},
        {1e21f, "1e+21", "1000000000000000000000"},
        {16777216.0f, "16777216", "16777216"},
        // Past 2^24 the general form prints the exact whole number, the fixed
        // form the shortest digits.
        {123456792.0f, "123456792", "123456790"},
        {3.4028235e38f, "3.4028235e+38", "340282350000000000000000000000000000000"},
        {1e-45f, "1e-45", "0.000000000000000000000000000000000000000000001"},
        {std::numeric_limits<float>::infinity(), "inf", "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf", "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan", "nan"},
    };
    for (const FloatTextCase& c : cases) {
        EXPECT_EQ(shortest_text(c.input), c.general);
        EXPECT_EQ(shortest_fixed_text(c.input), c.fixed);
    }
}

struct DoubleTextCase {
    double input;
    const char* general;
    const char* fixed;
};

TEST(ShortestText, Double) {
    const std::string smallest_denormal = "0." + std::string(323, '0') + "5";
    const DoubleTextCase cases[] = {
        {0.1, "0.1", "0.1"},
        {100.0, "100", "100"},
        {1e21, "1e+21", "1000000000000000000000"},
        {1e23, "1e+23", "100000000000000000000000"},  // held as 99999999999999991611392
        {static_cast<double>(0.1f), "0.10000000149011612", "0.10000000149011612"},
        {1.0 / 3.0, "0.3333333333333333", "0.3333333333333333"},
        {-2.5, "-2.5", "-2.5"},
        {1e-7, "1e-07", "0.0000001"},
        {123456789012.0, "123456789012", "123456789012"},
        {4.9406564584124654e-324, "5e-324", smallest_denormal.c_str()},
    };
    for (const DoubleTextCase& c : cases) {
        EXPECT_EQ(shortest_text(c.input), c.general);
        EXPECT_EQ(shortest_fixed_text(c.input), c.fixed);
    }
    const std::string largest = shortest_fixed_text(std::numeric_limits<double>::max());
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_TRUE(largest.starts_with("17976931348623157"));
}

TEST(ShortestText, ReadsBackBitExact) {
    const float floats[] = {0.1f, 1.0f / 3.0f, 6.666667f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, -123.456f};
    for (float f : floats) {
        EXPECT_EQ(std::strtof(shortest_text(f).c_str(), nullptr), f);
        EXPECT_EQ(std::strtof(shortest_fixed_text(f).c_str(), nullptr), f);
    }
    const double doubles[] = {0.1, 1.0 / 3.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -9.87654321e-5};
    for (double d : doubles) {
        EXPECT_EQ(std::strtod(shortest_text(d).c_str(), nullptr), d);
        EXPECT_EQ(std::strtod(shortest_fixed_text(d).c_str(), nullptr), d);
    }
}

}  // namespace
}  // namespace orr

namespace orr {
namespace {

TEST(EnsureFloatInRange, FiniteWithinZeroAndMaxNothingClamped) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        float max;
        bool ok;
    } cases[] = {
        {0.0f, 300.0f, true},     {300.0f, 300.0f, true},  {150.5f, 300.0f, true},
        {301.0f, 300.0f, false},  {-0.001f, 300.0f, false}, {std::numeric_limits<float>::quiet_NaN(), 300.0f, false},
        {inf, 300.0f, false},     {-inf, 300.0f, false},
    };
    for (const auto& c : cases) {
        auto r = ensure_float_in_range("dialogue", c.value, c.max);
        EXPECT_EQ(r.has_value(), c.ok) << c.value;
        if (!r) {
            EXPECT_EQ(r.error().full(), "Invalid saved dialogue clock");
        }
    }
    EXPECT_TRUE(ensure_float_in_unit_range("fade", 1.0f).has_value());
    auto over = ensure_float_in_unit_range("fade", 1.0001f);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().full(), "Invalid saved fade clock");
}

}  // namespace
}  // namespace orr
