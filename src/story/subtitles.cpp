#include "story/subtitles.hpp"

#include <algorithm>
#include <optional>
#include <ranges>

#include "core/text.hpp"
#include "story/script.hpp"

namespace orr::story {

namespace {

// Trims Unicode white space: a no-break space (0xA0 in Windows-1252) pads some lines.
std::string_view trim_white_space(std::string_view line) {
    std::size_t start = 0;
    std::size_t end = 0;
    bool seen = false;
    for (auto it = code_points(line).begin(); it != std::default_sentinel; ++it) {
        if (it.valid() && is_unicode_white_space(*it)) continue;
        if (!seen) start = it.position();
        seen = true;
        end = it.position() + it.length();
    }
    return seen ? line.substr(start, end - start) : std::string_view{};
}

}  // namespace

SubtitleTable parse_subtitle_file(std::string_view bytes) {
    std::string text = decode_bom_text(bytes);
    std::ranges::replace(text, '\r', '\n');
    SubtitleTable table;
    std::optional<std::string> key;
    for (const auto part : std::views::split(std::string_view(text), '\n')) {
        const std::string_view line = trim_white_space(std::string_view(part.begin(), part.end()));
        if (line.empty() || line.starts_with("//") || line == "TALK") continue;
        if (line.front() == '"') {
            const std::string_view rest = line.substr(1);
            std::string candidate(rest.substr(0, rest.find('"')));
            std::ranges::replace(candidate, '\\', '/');
            candidate = ascii_lower(candidate);
            key = is_valid_voice_path(candidate) ? std::optional(std::move(candidate)) : std::nullopt;
            continue;
        }
        if (!key) continue;
        const auto found = table.find(*key);
        const std::size_t have = found == table.end() ? 0 : found->second.size();
        if (have + line.size() > MAX_SUBTITLE_BYTES) continue;
        std::string& subtitle = found == table.end() ? table[*key] : found->second;
        if (!subtitle.empty()) subtitle += ' ';
        subtitle += line;
    }
    return table;
}

}  // namespace orr::story
