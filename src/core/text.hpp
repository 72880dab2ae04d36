// Text decoding to UTF-8 (strict and replacing UTF-8, UTF-16 of either byte
// order, Windows-1252, byte-order-mark detection), code-point stepping,
// Unicode White_Space and ASCII case folding.
//
// Every decoder takes its bytes as a std::string_view; the overloads taking
// std::span<const std::uint8_t> are for buffers read as unsigned bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orr {

inline constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';

inline std::string_view as_char_bytes(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// ---- UTF-8 ----

// One decoding step. A valid sequence gives its code point and length (1 to
// 4). An invalid one gives U+FFFD and the length of its maximal subpart: the
// longest prefix that could still have begun a valid sequence, at least 1.
struct Utf8Step {
    char32_t code_point = 0;
    std::size_t length = 0;
    bool valid = false;
};

// Decodes the sequence starting at `offset`; at or past the end it gives an
// invalid step of length 0.
Utf8Step decode_utf8_step(std::string_view text, std::size_t offset);

// Length of the longest prefix that is valid UTF-8 (the whole size when the
// text is valid).
std::size_t utf8_valid_up_to(std::string_view bytes);

// Strict: overlong forms, surrogates, code points above U+10FFFF, stray
// continuation bytes and truncated sequences fail, naming the byte offset
// where the bad sequence starts.
Result<void> validate_utf8(std::string_view bytes);
Result<std::string> decode_utf8(std::string_view bytes);

// Replacing: each maximal subpart of an invalid sequence becomes U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of a code point; a surrogate or a value above
// U+10FFFF, which has none, appends U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

// Walks text code point by code point with the replacing rule of
// decode_utf8_lossy; position() is the byte offset of the current one.
class Utf8Iterator {
public:
    using iterator_concept = std::forward_iterator_tag;
    using value_type = char32_t;
    using difference_type = std::ptrdiff_t;

    Utf8Iterator() = default;
    explicit Utf8Iterator(std::string_view text, std::size_t offset = 0);

    char32_t operator*() const { return step_.code_point; }
    Utf8Iterator& operator++();
    Utf8Iterator operator++(int) {
        Utf8Iterator old = *this;
        ++*this;
        return old;
    }

    std::size_t position() const { return offset_; }
    // The bytes of the current code point and whether they were valid.
    std::size_t length() const { return step_.length; }
    bool valid() const { return step_.valid; }

    bool operator==(const Utf8Iterator& other) const {
        return text_.data() == other.text_.data() && offset_ == other.offset_;
    }
    bool operator==(std::default_sentinel_t) const { return offset_ >= text_.size(); }

private:
    void load();

    std::string_view text_;
    std::size_t offset_ = 0;
    Utf8Step step_;
};

class Utf8CodePoints {
public:
    explicit Utf8CodePoints(std::string_view text) : text_(text) {}
    Utf8Iterator begin() const { return Utf8Iterator(text_); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::string_view text_;
};

// `for (char32_t c : code_points(text))`
inline Utf8CodePoints code_points(std::string_view text) { return Utf8CodePoints(text); }

// ---- Other encodings (all replacing, never failing) ----

// Unpaired surrogates and an odd trailing byte become U+FFFD.
std::string decode_utf16le(std::string_view bytes);
std::string decode_utf16be(std::string_view bytes);

// The web's mapping: 0x80 to 0x9F give the Windows-1252 punctuation, and the
// five bytes it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the C1
// controls of the same number; every other byte is its Latin-1 code point.
std::string decode_windows_1252(std::string_view bytes);

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Windows1252 };

struct BomDetection {
    TextEncoding encoding = TextEncoding::Windows1252;
    std::size_t bom_length = 0;
};

// EF BB BF -> UTF-8, FF FE -> UTF-16 LE, FE FF -> UTF-16 BE, none -> Windows-1252.
BomDetection detect_bom(std::string_view bytes);

// Decodes by the byte-order mark, which is left out of the result; UTF-8 after
// its mark is decoded with replacement.
std::string decode_bom_text(std::string_view bytes);

inline Result<void> validate_utf8(std::span<const std::uint8_t> bytes) { return validate_utf8(as_char_bytes(bytes)); }
inline Result<std::string> decode_utf8(std::span<const std::uint8_t> bytes) { return decode_utf8(as_char_bytes(bytes)); }
inline std::string decode_utf8_lossy(std::span<const std::uint8_t> bytes) { return decode_utf8_lossy(as_char_bytes(bytes)); }
inline std::string decode_utf16le(std::span<const std::uint8_t> bytes) { return decode_utf16le(as_char_bytes(bytes)); }
inline std::string decode_utf16be(std::span<const std::uint8_t> bytes) { return decode_utf16be(as_char_bytes(bytes)); }
inline std::string decode_windows_1252(std::span<const std::uint8_t> bytes) { return decode_windows_1252(as_char_bytes(bytes)); }
inline BomDetection detect_bom(std::span<const std::uint8_t> bytes) { return detect_bom(as_char_bytes(bytes)); }
inline std::string decode_bom_text(std::span<const std::uint8_t> bytes) { return decode_bom_text(as_char_bytes(bytes)); }

// ---- Classification and case ----

// The 25 code points of the Unicode White_Space property.
constexpr bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Only A-Z and a-z change; every other byte, UTF-8 ones included, stays.
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string ascii_lower(std::string_view text);
// Lower case of the Latin, Greek and Cyrillic capitals; other code points and
// invalid bytes stay.
std::string unicode_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);
// Without the ASCII white space (space, \t, \n, \v, \f, \r) at either end.
std::string_view trim_ascii_space(std::string_view text);

}  // namespace orr
