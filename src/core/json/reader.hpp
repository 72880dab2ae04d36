// Pull reader over JSON text. Callers take one token at a time, so a typed
// read reports faults in document order: a wrong value early in the text wins
// over a syntax fault later. Every failure names where reading stopped as
// "at line L column C" (columns count bytes, the offending byte included).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/json/error.hpp"
#include "core/json/number.hpp"
#include "core/json/value.hpp"

namespace orr::json {

// Arrays and objects nest at most this deep; one more level fails.
inline constexpr std::uint32_t MAX_DEPTH = 127;

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Skips white space (space, tab, line feed, carriage return) and returns
    // the next byte without taking it, or -1 at the end of the input.
    int peek() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
            ++pos_;
        }
        return -1;
    }
    void bump() { ++pos_; }

    // A failure at the current position (after the last byte taken).
    Error error(std::string message) const;
    Error syntax(Syntax s) const { return error(std::string(syntax_text(s))); }
    // A syntax failure at the next byte, counting it as taken.
    Error syntax_next(Syntax s);

    // The next value must be a string. The view lives until the next string
    // is read.
    Result<std::string_view> string();
    // The next value must be a number.
    Result<Number> number();
    // The literal null; a token starting with 'n' that is not null fails with
    // "expected ident".
    Result<void> null();
    Result<bool> boolean();

    // Takes '['. Then array_next() tells whether another element follows,
    // taking the commas and the closing ']'.
    Result<void> begin_array();
    Result<bool> array_next(bool& first);
    // After the last element a fixed-length read wants: the closing ']'
    // ("trailing characters" for another element, "trailing comma").
    Result<void> end_array();
    // Takes '{'. Then object_next() gives each key with its colon taken, and
    // nothing once the closing '}' is taken.
    Result<void> begin_object();
    Result<std::optional<std::string_view>> object_next(bool& first);
    // After the one member of a single-key object: the closing '}'.
    Result<void> end_single_key_object();

    // Reads a whole value, checking only that it is well-formed.
    Result<void> skip_value();
    // Reads a whole value into a tree; of repeated keys the later one wins.
    Result<Value> value();
    // Takes the next value and describes it for an invalid-type message; an
    // array or object only has its bracket taken.
    Result<std::string> describe_next();

    // Only white space may follow.
    Result<void> finish();

    std::size_t offset() const { return pos_; }

private:
    Result<void> enter();
    Result<void> literal(std::string_view word);
    Result<std::string_view> string_body();
    Result<void> escape();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint32_t depth_ = 0;
    std::string scratch_;
};

// Parses a whole document into a value tree.
Result<Value> parse(std::string_view text);

}  // namespace orr::json
