// Number text of the JSON layer: how floats and integers are printed, and how
// a number literal is classified when read. Saves are checksummed over this
// text, so every byte here is behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orr::json {

// Shortest text that reads back as the same value, always with a fraction or
// an exponent ("5.0", "1e21", "0.000001"); "null" when not finite.
void append_f64(std::string& out, double v);
void append_f32(std::string& out, float v);
void append_u64(std::string& out, std::uint64_t v);
void append_i64(std::string& out, std::int64_t v);

std::string format_f64(double v);
std::string format_f32(float v);

// A literal without fraction or exponent is an integer: unsigned when it has no
// sign, negative when below zero. "-0" and integers beyond 64 bits are floats.
struct Number {
    enum class Kind : std::uint8_t { U64, I64, F64 };
    Kind kind = Kind::U64;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0.0;
};

enum class NumberError : std::uint8_t { None, Invalid, OutOfRange };

// `text` is a complete literal that already matched the JSON number grammar.
NumberError classify_number(std::string_view text, Number& out);

}  // namespace orr::json
