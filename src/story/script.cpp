#include "story/script.hpp"

#include <algorithm>

#include "core/text.hpp"

namespace orr::story {

namespace {

bool is_punctuation(char c) {
    return c == '{' || c == '}' || c == '(' || c == ')' || c == '.' || c == ';' || c == ',';
}

bool ends_word(char c) { return is_punctuation(c) || c == '"' || c == '\''; }

// The length of the white-space code point at `pos`, or 0 when there is none.
std::size_t white_space_at(std::string_view text, std::size_t pos) {
    const Utf8Step step = decode_utf8_step(text, pos);
    return step.valid && is_unicode_white_space(step.code_point) ? step.length : 0;
}

}  // namespace

Result<std::vector<std::string>> tokenize_story_script(std::string_view text) {
    if (text.size() > MAX_STORY_SCRIPT_BYTES) return make_error("Story script too large");
    std::vector<std::string> tokens;
    const std::size_t n = text.size();
    std::size_t pos = 0;
    while (pos < n) {
        if (const std::size_t space = white_space_at(text, pos)) {
            pos += space;
            continue;
        }
        const char c = text[pos];
        const char next = pos + 1 < n ? text[pos + 1] : '\0';
        if (c == '/' && next == '/') {
            const std::size_t end = text.find_first_of("\n\r", pos + 2);
            pos = end == std::string_view::npos ? n : end + 1;
            continue;
        }
        if (c == '/' && next == '*') {
            const std::size_t end = text.find("*/", pos + 2);
            if (end == std::string_view::npos) return make_error("Unclosed story comment");
            pos = end + 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::size_t end = text.find(c, pos + 1);
            if (end == std::string_view::npos) return make_error("Unclosed story literal");
            tokens.emplace_back(text.substr(pos + 1, end - pos - 1));
            pos = end + 1;
            continue;
        }
        if (is_punctuation(c)) {
            tokens.emplace_back(1, c);
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < n && !ends_word(text[pos]) && white_space_at(text, pos) == 0) {
            pos += std::max<std::size_t>(decode_utf8_step(text, pos).length, 1);
        }
        tokens.emplace_back(text.substr(start, pos - start));
    }
    return tokens;
}

bool is_valid_voice_path(std::string_view path) {
    return path.size() >= 16 && path.size() < 256 && path.starts_with("sound/character/") &&
           path.ends_with(".wav") && path.find("..") == std::string_view::npos;
}

std::string_view strip_dollars(std::string_view token) {
    const std::size_t first = token.find_first_not_of('$');
    return first == std::string_view::npos ? std::string_view{} : token.substr(first);
}

std::vector<DialogueCall> extract_dialogue_calls(std::span<const std::string> body) {
    std::vector<DialogueCall> calls;
    for (std::size_t i = 0; i + 6 <= body.size(); ++i) {
        const std::string& object = body[i];
        if (object.empty() || object.front() != '$' || body[i + 1] != "." || body[i + 2] != "playdialog" ||
            body[i + 3] != "(" || !is_valid_voice_path(body[i + 4]) || body[i + 5] != ")") {
            continue;
        }
        calls.push_back({static_cast<std::uint32_t>(calls.size()), std::string(strip_dollars(object)), body[i + 4]});
    }
    return calls;
}

}  // namespace orr::story
