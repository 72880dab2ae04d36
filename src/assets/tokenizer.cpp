#include "assets/tokenizer.hpp"

#include "core/text.hpp"

namespace orr {
namespace {

// Length of the white-space code point (or NUL, when `nul_too`) at `pos`, or 0.
std::size_t space_at(std::string_view text, std::size_t pos, bool nul_too) {
    if (text[pos] == '\0') return nul_too ? 1 : 0;
    Utf8Step step = decode_utf8_step(text, pos);
    return step.valid && is_unicode_white_space(step.code_point) ? step.length : 0;
}

}  // namespace

Result<std::vector<std::string>> tokenize(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (true) {
        while (pos < n) {
            std::size_t len = space_at(text, pos, true);
            if (len == 0) break;
            pos += len;
        }
        if (pos >= n) break;
        char c = text[pos];
        if (c == '/' && pos + 1 < n && text[pos + 1] == '/') {
            std::size_t end = text.find('\n', pos);
            pos = end == std::string_view::npos ? n : end + 1;
            continue;
        }
        if (c == '"') {
            ++pos;
            std::string token;
            bool closed = false;
            while (pos < n) {
                if (text[pos] == '"') {
                    closed = true;
                    ++pos;
                    break;
                }
                if (text[pos] == '\\' && pos + 1 < n && text[pos + 1] == '"') {
                    token.push_back('"');
                    pos += 2;
                    continue;
                }
                token.push_back(text[pos++]);
            }
            if (!closed) return Error("Unterminated quoted string");
            tokens.push_back(std::move(token));
            continue;
        }
        if (c == '{' || c == '}') {
            tokens.emplace_back(1, c);
            ++pos;
            continue;
        }
        std::size_t start = pos;
        while (pos < n && text[pos] != '{' && text[pos] != '}' && space_at(text, pos, false) == 0) ++pos;
        tokens.emplace_back(text.substr(start, pos - start));
    }
    return tokens;
}

std::vector<std::vector<std::string>> tokenize_lines(std::string_view text) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && line.ends_with('\r')) line.remove_suffix(1);
        if (auto tokens = tokenize(line); tokens && !tokens->empty()) lines.push_back(std::move(*tokens));
        start = next;
    }
    return lines;
}

}  // namespace orr
