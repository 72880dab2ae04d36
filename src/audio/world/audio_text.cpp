#include "audio/world/audio_text.hpp"

#include <cmath>

#include "bsp/entity_values.hpp"
#include "core/text.hpp"

namespace orr::audio {

std::vector<std::string_view> split_audio_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return lines;
}

Result<std::vector<std::string>> tokenize_audio_line(std::string_view line) {
    while (line.ends_with('\0')) line.remove_suffix(1);
    std::vector<std::string> tokens;
    std::string current;
    bool in_token = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const Utf8Step step = decode_utf8_step(line, i);
        const std::size_t width = step.length == 0 ? 1 : step.length;
        const std::string_view piece = line.substr(i, width);
        if (piece == "\"") {
            quoted = !quoted;
            in_token = true;
        } else if (!quoted && piece == "/" && i + 1 < line.size() && line[i + 1] == '/') {
            break;
        } else if (!quoted && step.valid && is_unicode_white_space(step.code_point)) {
            if (in_token) tokens.push_back(std::move(current));
            current.clear();
            in_token = false;
        } else {
            current.append(piece);
            in_token = true;
        }
        i += width;
    }
    if (quoted) return Error("Unclosed audio-data quote");
    if (in_token) tokens.push_back(std::move(current));
    return tokens;
}

Result<float> parse_audio_float(std::string_view text) {
    const std::optional<float> value = parse_entity_float(text);
    if (!value) return Error("invalid float literal");
    if (!std::isfinite(*value)) return Error(std::string(NON_FINITE_AUDIO_VALUE));
    return *value;
}

Result<float> read_audio_float(const MapEntity& values, std::string_view key, float fallback) {
    const auto it = values.find(key);
    if (it == values.end()) return fallback;
    return parse_audio_float(it->second);
}

Result<std::vector<float>> parse_audio_floats(std::string_view text) {
    std::vector<float> values;
    std::size_t i = 0;
    std::size_t start = std::string_view::npos;
    auto flush = [&](std::size_t end) -> Result<void> {
        if (start == std::string_view::npos) return ok();
        values.push_back(TRY(parse_audio_float(text.substr(start, end - start))));
        start = std::string_view::npos;
        return ok();
    };
    while (i < text.size()) {
        const Utf8Step step = decode_utf8_step(text, i);
        const std::size_t width = step.length == 0 ? 1 : step.length;
        if (step.valid && is_unicode_white_space(step.code_point)) {
            TRY(flush(i));
        } else if (start == std::string_view::npos) {
            start = i;
        }
        i += width;
    }
    TRY(flush(text.size()));
    return values;
}

Result<std::uint32_t> parse_audio_u32(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return Error("cannot parse integer from empty string");
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return Error("invalid digit found in string");
    }
    for (char c : text) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) return Error("number too large to fit in target type");
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace orr::audio
