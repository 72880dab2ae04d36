#include "bsp/entity_values.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "core/text.hpp"

namespace orr {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the decimal point sits relative to the first significant digit, plus
// the exponent: positive means a huge value, otherwise a tiny one.
long long decimal_magnitude(std::string_view digits) {
    long long exponent = 0;
    std::size_t e = digits.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::string_view ex = digits.substr(e + 1);
        bool negative = !ex.empty() && ex[0] == '-';
        if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.remove_prefix(1);
        for (char c : ex) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
        digits = digits.substr(0, e);
    }
    const std::size_t dot = digits.find('.');
    const std::string_view whole = digits.substr(0, dot);
    const std::size_t first = whole.find_first_not_of('0');
    if (first != std::string_view::npos) return exponent + static_cast<long long>(whole.size() - first);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : digits.substr(dot + 1);
    const std::size_t lead = fraction.find_first_not_of('0');
    return exponent - static_cast<long long>(lead == std::string_view::npos ? 0 : lead);
}

}  // namespace

std::optional<float> parse_entity_float(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (ascii_iequals(text, "inf") || ascii_iequals(text, "infinity"))
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    if (ascii_iequals(text, "nan")) return std::numeric_limits<float>::quiet_NaN();

    // Check the grammar ourselves: the library also takes hex digits and
    // nan(...) forms that are no numbers here.
    std::size_t i = 0, digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        value = decimal_magnitude(text) > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<Vec3> parse_entity_vector(std::string_view value) {
    float parts[3];
    int count = 0;
    std::size_t pos = 0;
    while (pos < value.size()) {
        Utf8Step step = decode_utf8_step(value, pos);
        if (step.valid && is_unicode_white_space(step.code_point)) {
            pos += step.length;
            continue;
        }
        std::size_t start = pos;
        while (pos < value.size()) {
            step = decode_utf8_step(value, pos);
            if (step.valid && is_unicode_white_space(step.code_point)) break;
            pos += step.length;
        }
        if (count == 3) return std::nullopt;
        auto number = parse_entity_float(value.substr(start, pos - start));
        if (!number || !std::isfinite(*number)) return std::nullopt;
        parts[count++] = *number;
    }
    if (count != 3) return std::nullopt;
    return Vec3(parts[0], parts[1], parts[2]);
}

float entity_float_or(const MapEntity& entity, std::string_view key, float fallback) {
    auto value = entity_value(entity, key);
    if (!value) return fallback;
    auto number = parse_entity_float(*value);
    return number && std::isfinite(*number) ? *number : fallback;
}

std::optional<std::uint64_t> inline_model_number(std::string_view value, std::uint64_t model_count) {
    if (value.size() < 2 || value[0] != '*') return std::nullopt;
    std::string_view digits = value.substr(1);
    if (digits[0] == '+') digits.remove_prefix(1);
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (n >= model_count) return std::nullopt;
    return n;
}

}  // namespace orr
