// Decimal integers of any width from text, with the number reader's error
// texts that the pack formats and options report.
#pragma once

#include <concepts>
#include <limits>
#include <string_view>

#include "core/error.hpp"

namespace orr {

// An optional sign ("-" only for signed types) and at least one digit.
// Digits are taken left to right, so an overflow is found before a bad
// character that follows it.
template <std::integral T>
Result<T> parse_decimal_integer(std::string_view text) {
    if (text.empty()) return make_error("cannot parse integer from empty string");
    bool negative = false;
    if (text.front() == '+' || (std::signed_integral<T> && text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (text.empty()) return make_error("invalid digit found in string");
    }
    T value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return make_error("invalid digit found in string");
        const T digit = static_cast<T>(c - '0');
        // Negative numbers accumulate downwards: the minimum has no positive twin.
        if (negative) {
            if (value < (std::numeric_limits<T>::min() + digit) / 10)
                return make_error("number too small to fit in target type");
            value = static_cast<T>(value * 10 - digit);
        } else {
            if (value > (std::numeric_limits<T>::max() - digit) / 10)
                return make_error("number too large to fit in target type");
            value = static_cast<T>(value * 10 + digit);
        }
    }
    return value;
}

}  // namespace orr
