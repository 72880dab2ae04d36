// The texts of reading failures. Callers wrap them into their own messages, so
// these are the innermost link of an error chain and are kept verbatim here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orr::json {

class Value;

// What a reader found where something else was expected, as the error texts
// describe it: "null", "boolean `true`", "integer `-1`", "floating point `5.0`",
// "string \"a\"", "sequence", "map", "unit variant".
std::string describe(const Value& v);
std::string describe_bool(bool b);
std::string describe_u64(std::uint64_t u);
std::string describe_i64(std::int64_t i);
std::string describe_f64(double d);
std::string describe_string(std::string_view s);
inline constexpr std::string_view FOUND_NULL = "null";
inline constexpr std::string_view FOUND_SEQUENCE = "sequence";
inline constexpr std::string_view FOUND_MAP = "map";
inline constexpr std::string_view FOUND_UNIT_VARIANT = "unit variant";

std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t count, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string unknown_field(std::string_view key, std::span<const std::string_view> expected);
std::string unknown_variant(std::string_view name, std::span<const std::string_view> expected);

// "struct Shot with 5 elements", "struct Recoil with 1 element".
std::string with_elements(std::string_view what, std::size_t n);

inline constexpr std::string_view FEWER_ELEMENTS = "fewer elements in array";
inline constexpr std::string_view SINGLE_KEY_MAP = "map with a single key";
inline constexpr std::string_view STRING_OR_MAP = "string or map";
inline constexpr std::string_view UNIT = "unit";

// Syntax failures of the text reader.
enum class Syntax : std::uint8_t {
    EofWhileParsingList,
    EofWhileParsingObject,
    EofWhileParsingString,
    EofWhileParsingValue,
    ExpectedColon,
    ExpectedListCommaOrEnd,
    ExpectedObjectCommaOrEnd,
    ExpectedIdent,
    ExpectedValue,
    InvalidEscape,
    InvalidNumber,
    NumberOutOfRange,
    InvalidUnicodeCodePoint,
    ControlCharacterWhileParsingString,
    KeyMustBeAString,
    LoneLeadingSurrogateInHexEscape,
    TrailingComma,
    TrailingCharacters,
    UnexpectedEndOfHexEscape,
    RecursionLimitExceeded,
    ExpectedNumericKey,
};
std::string_view syntax_text(Syntax s);

// Appends the reading position: "... at line 3 column 7".
Error at_position(std::string message, std::size_t line, std::size_t column);

}  // namespace orr::json
