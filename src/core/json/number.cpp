#include "core/json/number.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace orr::json {
namespace {

// Lays out the shortest round-trip digits d (n of them, value d x 10^k) with
// kk = n + k: plain notation while the number has at most `max_int` integer
// digits or fewer than `-min_frac` leading fraction zeros, else an exponent
// without "+" or leading zeros. 32-bit floats use 13/-6, 64-bit 16/-5.
template <class F>
void append_float(std::string& out, F v, int max_int, int min_frac) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    char digits[32];
    int n = 0;
    while (p < end && *p != 'e') {
        if (*p != '.') digits[n++] = *p;
        ++p;
    }
    int e = 0;
    if (p < end) {
        ++p;  // 'e'
        bool neg = *p == '-';
        ++p;  // sign, always present
        std::from_chars(p, end, e);
        if (neg) e = -e;
    }
    const int kk = e + 1;
    const int k = kk - n;
    if (k >= 0 && kk <= max_int) {
        out.append(digits, static_cast<std::size_t>(n));
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= max_int) {
        out.append(digits, static_cast<std::size_t>(kk));
        out += '.';
        out.append(digits + kk, static_cast<std::size_t>(n - kk));
    } else if (kk > min_frac && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out.append(digits, static_cast<std::size_t>(n));
    } else {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits + 1, static_cast<std::size_t>(n - 1));
        }
        out += 'e';
        char ebuf[8];
        auto er = std::to_chars(ebuf, ebuf + sizeof ebuf, kk - 1);
        out.append(ebuf, er.ptr);
    }
}

// Decimal exponent of the first significant digit of a float literal, used to
// tell an overflow from an underflow; saturates on absurd exponents.
long long leading_exponent(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    long long int_digits = 0;  // significant digits before the point
    long long lead_zeros = 0;  // zeros after the point before the first significant digit
    bool seen = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (text[i] != '0') seen = true;
        if (seen) ++int_digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (!seen && text[i] == '0') ++lead_zeros;
            else seen = true;
        }
    }
    long long exp = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (exp < 1'000'000'000) exp = exp * 10 + (text[i] - '0');
        }
        if (neg) exp = -exp;
    }
    return int_digits > 0 ? exp + int_digits - 1 : exp - lead_zeros - 1;
}

}  // namespace

void append_f64(std::string& out, double v) { append_float(out, v, 16, -5); }
void append_f32(std::string& out, float v) { append_float(out, v, 13, -6); }

void append_u64(std::string& out, std::uint64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void append_i64(std::string& out, std::int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::string format_f64(double v) {
    std::string s;
    append_f64(s, v);
    return s;
}

std::string format_f32(float v) {
    std::string s;
    append_f32(s, v);
    return s;
}

NumberError classify_number(std::string_view text, Number& out) {
    if (text.empty()) return NumberError::Invalid;
    const bool neg = text[0] == '-';
    bool integral = true;
    for (char c : text) {
        if (c == '.' || c == 'e' || c == 'E') {
            integral = false;
            break;
        }
    }
    if (integral) {
        std::uint64_t mag = 0;
        const char* first = text.data() + (neg ? 1 : 0);
        auto r = std::from_chars(first, text.data() + text.size(), mag);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size()) {
            if (!neg) {
                out.kind = Number::Kind::U64;
                out.u = mag;
                return NumberError::None;
            }
            constexpr std::uint64_t min_mag = std::uint64_t{1} << 63;
            if (mag != 0 && mag <= min_mag) {
                out.kind = Number::Kind::I64;
                out.i = mag == min_mag ? std::numeric_limits<std::int64_t>::min()
                                       : -static_cast<std::int64_t>(mag);
                return NumberError::None;
            }
        } else if (r.ec != std::errc::result_out_of_range) {
            return NumberError::Invalid;
        }
        // -0 and integers beyond 64 bits fall through to the float reading.
    }
    double d = 0.0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    if (r.ptr != text.data() + text.size() && r.ec == std::errc()) return NumberError::Invalid;
    if (r.ec == std::errc::result_out_of_range) {
        if (leading_exponent(text) >= 0) return NumberError::OutOfRange;
        d = neg ? -0.0 : 0.0;
    } else if (r.ec != std::errc()) {
        return NumberError::Invalid;
    }
    out.kind = Number::Kind::F64;
    out.f = d;
    return NumberError::None;
}

}  // namespace orr::json
