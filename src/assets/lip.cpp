#include "assets/lip.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "assets/asset_pack.hpp"
#include "core/text.hpp"

namespace orr {

namespace {

// Splits at Unicode white space, one token at a time.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : text_(text) {}

    std::optional<std::string_view> next() {
        auto it = Utf8Iterator(text_, pos_);
        while (it != std::default_sentinel && is_unicode_white_space(*it)) ++it;
        if (it == std::default_sentinel) return std::nullopt;
        const std::size_t start = it.position();
        while (it != std::default_sentinel && !is_unicode_white_space(*it)) ++it;
        pos_ = it == std::default_sentinel ? text_.size() : it.position();
        return text_.substr(start, pos_ - start);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

template <class T>
Result<T> parse_number(std::string_view token, const char* error) {
    T value{};
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc{} || end != token.data() + token.size()) return make_error(error);
    return value;
}

}  // namespace

Result<LipTrack> parse_lip(std::string_view bytes) {
    if (bytes.size() > MAX_LIP_BYTES) return make_error("LIP file too large");
    if (auto valid = validate_utf8(bytes); !valid) return std::move(valid).error();
    TokenReader tokens(bytes);

    const auto duration_token = tokens.next();
    if (!duration_token) return make_error("Missing LIP duration");
    auto duration = parse_number<float>(*duration_token, "invalid float literal");
    if (!duration) return std::move(duration).error();
    const auto count_token = tokens.next();
    if (!count_token) return make_error("Missing LIP count");
    auto count = parse_number<std::uint64_t>(*count_token, "invalid digit found in string");
    if (!count) return std::move(count).error();
    if (!std::isfinite(*duration) || *duration <= 0.0f || *duration > MAX_LIP_SECONDS) {
        return make_error("Invalid LIP duration");
    }
    if (*count < 1 || *count > MAX_LIP_SAMPLES) return make_error("Invalid LIP sample count");

    LipTrack track{*duration, {}};
    for (std::uint64_t i = 0; i <= *count; ++i) {
        const auto token = tokens.next();
        if (!token) break;
        auto sample = parse_number<std::uint8_t>(*token, "invalid digit found in string");
        if (!sample) return std::move(sample).error();
        track.samples.push_back(*sample);
    }
    if (track.samples.size() != *count) return make_error("LIP sample count mismatch");
    return track;
}

Result<LipTrack> load_lip_for_sound(AssetPack& pack, std::string_view sound) {
    while (sound.ends_with(".wav")) sound.remove_suffix(4);
    const std::string name = std::string(sound) + ".lip";
    if (!asset_exists(pack, name)) return LipTrack{};
    auto bytes = read_asset_bytes(pack, name);
    if (!bytes) return std::move(bytes).error();
    return parse_lip(as_char_bytes(*bytes)).context(name);
}

}  // namespace orr
