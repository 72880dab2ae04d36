#include "core/float.hpp"

#include <fmt/format.h>

#include <cmath>

#include <array>
#include <charconv>
#include <system_error>

namespace orr {
namespace {

// Large enough for the longest fixed form: the smallest double denormal is
// "0." followed by 323 digits; the largest double has 309 integer digits.
constexpr std::size_t TEXT_BUFFER_SIZE = 400;

template <class F, class... Format>
std::string to_shortest(F v, Format... format) {
    std::array<char, TEXT_BUFFER_SIZE> buffer;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, format...);
    // The buffer holds every form, so to_chars cannot run out of room.
    if (ec != std::errc()) return std::string();
    return std::string(buffer.data(), end);
}

// Lays the shortest scientific digits out without an exponent. std::to_chars'
// own fixed form prints a large whole number exactly ("1000000020040877342720"
// for 1e21f), which is not the shortest text that reads back; both agree below
// the type's exact-integer range.
template <class F>
std::string to_shortest_fixed(F v) {
    const std::string scientific = to_shortest(v, std::chars_format::scientific);
    const std::size_t e = scientific.find('e');
    if (e == std::string::npos) return scientific;  // inf, nan

    std::string out;
    std::size_t i = 0;
    if (scientific[0] == '-') {
        out.push_back('-');
        i = 1;
    }
    std::string digits;
    for (; i < e; ++i)
        if (scientific[i] != '.') digits.push_back(scientific[i]);
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);

    // Digits before the decimal point; the exponent is at most a few hundred.
    const long point = static_cast<long>(exponent) + 1;
    const long count = static_cast<long>(digits.size());
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace

std::string shortest_text(float v) { return to_shortest(v); }
std::string shortest_text(double v) { return to_shortest(v); }
std::string shortest_fixed_text(float v) { return to_shortest_fixed(v); }
std::string shortest_fixed_text(double v) { return to_shortest_fixed(v); }

Result<void> ensure_float_in_range(std::string_view name, float value, float max) {
    if (std::isfinite(value) && value >= 0.0f && value <= max) return {};
    return Error(fmt::format("Invalid saved {} clock", name));
}

}  // namespace orr
