#include "core/text.hpp"

#include <array>

#include <fmt/format.h>

namespace orr {
namespace {

constexpr std::uint8_t byte_at(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

constexpr bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Windows-1252 bytes 0x80 to 0x9F; the undefined ones keep their C1 value.
constexpr std::array<char16_t, 32> WINDOWS_1252_HIGH = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

template <bool BigEndian>
std::string decode_utf16(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    auto unit_at = [&](std::size_t i) -> char32_t {
        const std::uint8_t first = byte_at(bytes, 2 * i);
        const std::uint8_t second = byte_at(bytes, 2 * i + 1);
        return BigEndian ? char32_t((first << 8) | second) : char32_t((second << 8) | first);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unit_at(i);
        if (is_high_surrogate(unit) && i + 1 < units) {
            const char32_t next = unit_at(i + 1);
            if (is_low_surrogate(next)) {
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // Lone surrogates have no UTF-8 form; append_utf8 replaces them.
        append_utf8(out, unit);
    }
    if (bytes.size() % 2 != 0) append_utf8(out, REPLACEMENT_CHARACTER);
    return out;
}

}  // namespace

Utf8Step decode_utf8_step(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return {};
    const std::size_t available = text.size() - offset;
    const std::uint8_t lead = byte_at(text, offset);
    if (lead < 0x80) return {lead, 1, true};

    // The allowed range of the first continuation byte narrows for the leads
    // whose full range would reach overlongs, surrogates or beyond U+10FFFF.
    std::size_t need = 0;
    char32_t value = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {REPLACEMENT_CHARACTER, 1, false};
    }

    std::size_t length = 1;
    for (std::size_t k = 0; k < need; ++k) {
        if (length >= available) return {REPLACEMENT_CHARACTER, length, false};
        const std::uint8_t b = byte_at(text, offset + length);
        if (b < low || b > high) return {REPLACEMENT_CHARACTER, length, false};
        value = (value << 6) | (b & 0x3F);
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return {value, length, true};
}

std::size_t utf8_valid_up_to(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (byte_at(bytes, i) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Step step = decode_utf8_step(bytes, i);
        if (!step.valid) return i;
        i += step.length;
    }
    return i;
}

Result<void> validate_utf8(std::string_view bytes) {
    const std::size_t at = utf8_valid_up_to(bytes);
    if (at == bytes.size()) return ok();
    const Utf8Step step = decode_utf8_step(bytes, at);
    // A maximal subpart that runs into the end of the input was cut short;
    // anything else is a wrong byte.
    if (at + step.length == bytes.size() && byte_at(bytes, at) >= 0xC2 && byte_at(bytes, at) <= 0xF4)
        return Error(fmt::format("Truncated UTF-8 sequence at byte {}", at));
    return Error(fmt::format("Invalid UTF-8 at byte {}", at));
}

Result<std::string> decode_utf8(std::string_view bytes) {
    TRY(validate_utf8(bytes));
    return std::string(bytes);
}

std::string decode_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Utf8Step step = decode_utf8_step(bytes, i);
        if (step.valid)
            out.append(bytes.substr(i, step.length));
        else
            append_utf8(out, REPLACEMENT_CHARACTER);
        i += step.length;
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = REPLACEMENT_CHARACTER;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

Utf8Iterator::Utf8Iterator(std::string_view text, std::size_t offset) : text_(text), offset_(offset) { load(); }

Utf8Iterator& Utf8Iterator::operator++() {
    offset_ += step_.length;
    load();
    return *this;
}

void Utf8Iterator::load() {
    if (offset_ < text_.size())
        step_ = decode_utf8_step(text_, offset_);
    else
        step_ = Utf8Step{};
}

std::string decode_utf16le(std::string_view bytes) { return decode_utf16<false>(bytes); }
std::string decode_utf16be(std::string_view bytes) { return decode_utf16<true>(bytes); }

std::string decode_windows_1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = byte_at(bytes, i);
        if (b >= 0x80 && b <= 0x9F)
            append_utf8(out, WINDOWS_1252_HIGH[b - 0x80]);
        else
            append_utf8(out, b);
    }
    return out;
}

BomDetection detect_bom(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
    if (bytes.starts_with("\xFF\xFE")) return {TextEncoding::Utf16Le, 2};
    if (bytes.starts_with("\xFE\xFF")) return {TextEncoding::Utf16Be, 2};
    return {TextEncoding::Windows1252, 0};
}

std::string decode_bom_text(std::string_view bytes) {
    const BomDetection bom = detect_bom(bytes);
    const std::string_view body = bytes.substr(bom.bom_length);
    switch (bom.encoding) {
        case TextEncoding::Utf8: return decode_utf8_lossy(body);
        case TextEncoding::Utf16Le: return decode_utf16le(body);
        case TextEncoding::Utf16Be: return decode_utf16be(body);
        case TextEncoding::Windows1252: break;
    }
    return decode_windows_1252(body);
}

// Simple lower-case mapping of the Latin, Greek and Cyrillic capitals; other
// code points stay. Invalid UTF-8 bytes are kept as they are.
namespace {

char32_t lower_code_point(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178) {
        const bool odd_pairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (odd_pairs) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c == 0x178) return 0xFF;
    if (c == 0x130) return U'i';
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

}  // namespace

std::string unicode_lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Step step = decode_utf8_step(text, at);
        if (!step.valid) {
            out += text[at];
            ++at;
            continue;
        }
        append_utf8(out, lower_code_point(step.code_point));
        at += step.length;
    }
    return out;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::string_view trim_ascii_space(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

}  // namespace orr
