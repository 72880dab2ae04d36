// Float helpers whose results are behaviour: saturating float->int conversion
// (a raw cast of an out-of-range float is undefined), the IEEE total order for
// sort keys that may be NaN, and the shortest text that reads back bit-exact.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orr {

template <class Int>
concept SaturatingTarget = std::integral<Int> && !std::same_as<std::remove_cv_t<Int>, bool>;

namespace detail {

template <class Int, std::floating_point F>
constexpr Int saturating_cast_from(F v) noexcept {
    using Limits = std::numeric_limits<Int>;
    if (v != v) return Int(0);
    // 2^digits is one past the largest value. Being a power of two it is exact
    // in F, whereas F(max) may round up to it (float(INT32_MAX) == 2^31).
    constexpr F one_past_max = static_cast<F>(Limits::max() / 2 + 1) * F(2);
    if (v >= one_past_max) return Limits::max();
    if constexpr (Limits::is_signed) {
        // The minimum is -2^digits, also exact in F.
        if (v <= static_cast<F>(Limits::min())) return Limits::min();
    } else {
        if (v <= F(0)) return Int(0);
    }
    return static_cast<Int>(v);
}

// Maps the bits so that unsigned order is the IEEE total order: negative
// values have all bits flipped, non-negative ones get the sign bit set.
constexpr std::uint32_t total_order_key(float v) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    return (bits & 0x8000'0000u) ? ~bits : (bits | 0x8000'0000u);
}
constexpr std::uint64_t total_order_key(double v) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return (bits & 0x8000'0000'0000'0000u) ? ~bits : (bits | 0x8000'0000'0000'0000u);
}

}  // namespace detail

// NaN -> 0; +inf and values at or above 2^digits -> max; -inf and values at or
// below the minimum -> min; everything else truncates toward zero.
template <SaturatingTarget Int>
constexpr Int saturating_cast(float v) noexcept {
    return detail::saturating_cast_from<Int>(v);
}
template <SaturatingTarget Int>
constexpr Int saturating_cast(double v) noexcept {
    return detail::saturating_cast_from<Int>(v);
}

// IEEE 754 totalOrder: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN; NaNs
// of the same sign are ordered by payload.
constexpr std::strong_ordering total_order_compare(float a, float b) noexcept {
    return detail::total_order_key(a) <=> detail::total_order_key(b);
}
constexpr std::strong_ordering total_order_compare(double a, double b) noexcept {
    return detail::total_order_key(a) <=> detail::total_order_key(b);
}

// A strict weak order for std::sort and friends, also when keys are NaN.
struct TotalOrderLess {
    constexpr bool operator()(float a, float b) const noexcept {
        return detail::total_order_key(a) < detail::total_order_key(b);
    }
    constexpr bool operator()(double a, double b) const noexcept {
        return detail::total_order_key(a) < detail::total_order_key(b);
    }
};

// Shortest text that reads back as the same value, in std::to_chars' general
// form ("0.1", "100", "1e+21", "inf", "nan"). The float overloads are shortest
// at float width.
std::string shortest_text(float v);
std::string shortest_text(double v);

// The same shortest digits, never with an exponent: "100", "0.1", and
// "1000000000000000000000" for 1e21f (trailing zeros, not the exact value).
std::string shortest_fixed_text(float v);
std::string shortest_fixed_text(double v);

// A saved timer: finite and within [0, max], else "Invalid saved {name} clock".
// Nothing is clamped.
Result<void> ensure_float_in_range(std::string_view name, float value, float max);
inline Result<void> ensure_float_in_unit_range(std::string_view name, float value) {
    return ensure_float_in_range(name, value, 1.0f);
}

}  // namespace orr
