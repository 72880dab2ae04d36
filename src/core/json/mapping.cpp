#include "core/json/mapping.hpp"

#include <cmath>

namespace orr::json::detail {

std::string numbered(std::string_view prefix, std::size_t n) {
    std::string s(prefix);
    append_u64(s, n);
    return s;
}

float narrow_to_f32(double d) {
    constexpr double max = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two rounds up.
    constexpr double overflow = 0x1.ffffffp127;
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    if (d >= overflow) return std::numeric_limits<float>::infinity();
    if (d <= -overflow) return -std::numeric_limits<float>::infinity();
    if (d > max) return std::numeric_limits<float>::max();
    if (d < -max) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

std::string_view variant_kind_word(VariantKind k) {
    switch (k) {
        case VariantKind::Unit: return "unit variant";
        case VariantKind::Newtype: return "newtype variant";
        case VariantKind::Tuple: return "tuple variant";
        case VariantKind::Struct: return "struct variant";
    }
    return "unit variant";
}

Result<void> read_numeric_key(std::string_view key, std::uint64_t& out) {
    const bool numeric = !key.empty() && (key[0] == '-' || (key[0] >= '0' && key[0] <= '9'));
    if (numeric) {
        Reader r(key);
        auto n = r.number();
        if (n && r.offset() == key.size()) {
            std::string message;
            if (IntCodec<std::uint64_t, NameU64>::check(*n, out, message)) return ok();
            return Error(std::move(message));
        }
    }
    return Error(std::string(syntax_text(Syntax::ExpectedNumericKey)));
}

}  // namespace orr::json::detail
