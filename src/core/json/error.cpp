#include "core/json/error.hpp"

#include "core/json/number.hpp"
#include "core/json/value.hpp"
#include "core/json/writer.hpp"

namespace orr::json {
namespace {

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
void append_one_of(std::string& out, std::span<const std::string_view> names) {
    if (names.size() == 2) {
        out += '`';
        out += names[0];
        out += "` or `";
        out += names[1];
        out += '`';
        return;
    }
    if (names.size() > 2) out += "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += '`';
        out += names[i];
        out += '`';
    }
}

}  // namespace

std::string describe_bool(bool b) { return b ? "boolean `true`" : "boolean `false`"; }

std::string describe_u64(std::uint64_t u) {
    std::string s = "integer `";
    append_u64(s, u);
    s += '`';
    return s;
}

std::string describe_i64(std::int64_t i) {
    std::string s = "integer `";
    append_i64(s, i);
    s += '`';
    return s;
}

std::string describe_f64(double d) {
    std::string s = "floating point `";
    append_f64(s, d);
    s += '`';
    return s;
}

std::string describe_string(std::string_view text) {
    std::string s = "string ";
    append_quoted(s, text);
    return s;
}

std::string describe(const Value& v) {
    switch (v.kind()) {
        case Kind::Null: return std::string(FOUND_NULL);
        case Kind::Bool: return describe_bool(*v.as_bool());
        case Kind::U64: return describe_u64(*v.as_u64());
        case Kind::I64: return describe_i64(*v.as_i64());
        case Kind::F64: return describe_f64(*v.as_f64());
        case Kind::String: return describe_string(*v.as_string());
        case Kind::Array: return std::string(FOUND_SEQUENCE);
        case Kind::Object: return std::string(FOUND_MAP);
    }
    return std::string(FOUND_NULL);
}

std::string invalid_type(std::string_view found, std::string_view expected) {
    std::string s = "invalid type: ";
    s += found;
    s += ", expected ";
    s += expected;
    return s;
}

std::string invalid_value(std::string_view found, std::string_view expected) {
    std::string s = "invalid value: ";
    s += found;
    s += ", expected ";
    s += expected;
    return s;
}

std::string invalid_length(std::size_t count, std::string_view expected) {
    std::string s = "invalid length ";
    append_u64(s, count);
    s += ", expected ";
    s += expected;
    return s;
}

std::string missing_field(std::string_view key) {
    std::string s = "missing field `";
    s += key;
    s += '`';
    return s;
}

std::string duplicate_field(std::string_view key) {
    std::string s = "duplicate field `";
    s += key;
    s += '`';
    return s;
}

std::string unknown_field(std::string_view key, std::span<const std::string_view> expected) {
    std::string s = "unknown field `";
    s += key;
    if (expected.empty()) {
        s += "`, there are no fields";
        return s;
    }
    s += "`, expected ";
    append_one_of(s, expected);
    return s;
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> expected) {
    std::string s = "unknown variant `";
    s += name;
    if (expected.empty()) {
        s += "`, there are no variants";
        return s;
    }
    s += "`, expected ";
    append_one_of(s, expected);
    return s;
}

std::string with_elements(std::string_view what, std::size_t n) {
    std::string s(what);
    s += " with ";
    append_u64(s, n);
    s += n == 1 ? " element" : " elements";
    return s;
}

std::string_view syntax_text(Syntax s) {
    switch (s) {
        case Syntax::EofWhileParsingList: return "EOF while parsing a list";
        case Syntax::EofWhileParsingObject: return "EOF while parsing an object";
        case Syntax::EofWhileParsingString: return "EOF while parsing a string";
        case Syntax::EofWhileParsingValue: return "EOF while parsing a value";
        case Syntax::ExpectedColon: return "expected `:`";
        case Syntax::ExpectedListCommaOrEnd: return "expected `,` or `]`";
        case Syntax::ExpectedObjectCommaOrEnd: return "expected `,` or `}`";
        case Syntax::ExpectedIdent: return "expected ident";
        case Syntax::ExpectedValue: return "expected value";
        case Syntax::InvalidEscape: return "invalid escape";
        case Syntax::InvalidNumber: return "invalid number";
        case Syntax::NumberOutOfRange: return "number out of range";
        case Syntax::InvalidUnicodeCodePoint: return "invalid unicode code point";
        case Syntax::ControlCharacterWhileParsingString:
            return "control character (\\u0000-\\u001F) found while parsing a string";
        case Syntax::KeyMustBeAString: return "key must be a string";
        case Syntax::LoneLeadingSurrogateInHexEscape: return "lone leading surrogate in hex escape";
        case Syntax::TrailingComma: return "trailing comma";
        case Syntax::TrailingCharacters: return "trailing characters";
        case Syntax::UnexpectedEndOfHexEscape: return "unexpected end of hex escape";
        case Syntax::RecursionLimitExceeded: return "recursion limit exceeded";
        case Syntax::ExpectedNumericKey: return "expected key to be a number in quotes";
    }
    return "invalid JSON";
}

Error at_position(std::string message, std::size_t line, std::size_t column) {
    message += " at line ";
    append_u64(message, line);
    message += " column ";
    append_u64(message, column);
    return Error(std::move(message));
}

}  // namespace orr::json
