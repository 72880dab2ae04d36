#include "menu/menu_script.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "assets/tokenizer.hpp"
#include "core/text.hpp"

namespace orr {

namespace {

// Lines split at LF with one CR before it dropped; a last line without LF counts.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

Result<std::vector<std::vector<std::string>>> token_lines(std::string_view text) {
    std::vector<std::vector<std::string>> out;
    for (std::string_view line : split_lines(text)) out.push_back(TRY(tokenize(line)));
    return out;
}

Result<void> close_widget(MenuWidget& widget) {
    const auto rect = widget.keys.find("rect");
    if (rect == widget.keys.end()) return make_error("Menu widget has no rectangle");
    if (rect->second.size() != 4) return make_error("Invalid menu rectangle");
    std::array<float, 4> v{};
    for (std::size_t i = 0; i < 4; ++i) v[i] = TRY(parse_menu_number(rect->second[i]));
    for (float f : v)
        if (!std::isfinite(f) || std::fabs(f) > MENU_MAX_COORDINATE) return make_error("Invalid menu bounds");
    if (v[2] < 0.0f || v[3] < 0.0f) return make_error("Invalid menu bounds");
    widget.rect = {v[0], v[1], v[2], v[3]};
    return ok();
}

// An unsigned 32-bit decimal with an optional leading "+".
bool is_u32_number(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return false;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string decode_menu_text(std::span<const std::uint8_t> bytes) {
    const std::string_view raw = as_char_bytes(bytes);
    const BomDetection bom = detect_bom(raw);
    const std::string_view body = raw.substr(bom.bom_length);
    switch (bom.encoding) {
        case TextEncoding::Utf8: return decode_utf8_lossy(body);
        case TextEncoding::Utf16Le: return decode_utf16le(body);
        case TextEncoding::Utf16Be: return decode_utf16be(body);
        case TextEncoding::Windows1252: break;
    }
    return decode_windows_1252(body);
}

Result<float> parse_menu_number(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with('+') && !digits.substr(1).starts_with('-')) digits.remove_prefix(1);
    float value = 0.0f;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (digits.empty() || end != digits.data() + digits.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        return make_error("Invalid menu number: " + std::string(text));
    }
    if (ec == std::errc::result_out_of_range) {
        // Out of range parses as an infinity or zero, as a float parser rounds.
        const double wide = std::strtod(std::string(digits).c_str(), nullptr);
        value = static_cast<float>(wide);
    }
    return value;
}

Result<std::vector<MenuWidget>> read_menu_script(std::string_view text) {
    if (text.size() >= MENU_SCRIPT_MAX_BYTES) return make_error("Menu definition too large");
    std::vector<MenuWidget> widgets;
    std::optional<MenuWidget> open;
    bool class_expected = false;
    for (std::vector<std::string>& tokens : TRY(token_lines(text))) {
        if (tokens.empty()) continue;
        const std::string& first = tokens.front();
        if (first == "resource") {
            class_expected = true;
            continue;
        }
        if (class_expected) {
            open = MenuWidget{first, {}, {}};
            class_expected = false;
            continue;
        }
        if (!open || first == "{") continue;
        if (first == "}") {
            TRY(close_widget(*open));
            widgets.push_back(std::move(*open));
            open.reset();
            continue;
        }
        std::vector<std::string> values(std::make_move_iterator(tokens.begin() + 1),
                                        std::make_move_iterator(tokens.end()));
        open->keys[ascii_lower(first)] = std::move(values);
    }
    if (open || class_expected || widgets.empty()) return make_error("Incomplete menu layout");
    return widgets;
}

Result<std::vector<std::string>> read_credits_lines(std::string_view text) {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& tokens : TRY(token_lines(text))) {
        if (tokens.empty() || tokens.front() != "addline") continue;
        lines.push_back(tokens.size() > 1 ? tokens[1] : std::string());
    }
    std::size_t blank = 0;
    auto is_blank = [](std::string_view line) {
        for (char32_t c : code_points(line))
            if (!is_unicode_white_space(c)) return false;
        return true;
    };
    while (blank < lines.size() && is_blank(lines[blank])) ++blank;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(blank));
    return lines;
}

Result<MenuTitles> read_map_titles(std::span<const std::uint8_t> bytes) {
    MenuTitles titles;
    for (const std::vector<std::string>& tokens : TRY(token_lines(decode_menu_text(bytes)))) {
        if (tokens.size() < 4 || !is_u32_number(tokens[0])) continue;
        titles[ascii_lower(tokens[2])] = tokens[3];
    }
    return titles;
}

Result<MenuTitles> read_binding_names(std::span<const std::uint8_t> bytes) {
    MenuTitles names;
    for (const std::vector<std::string>& tokens : TRY(token_lines(decode_menu_text(bytes)))) {
        if (tokens.size() < 3 || tokens[0] != "binditem") continue;
        names[tokens[2]] = tokens[1];
    }
    return names;
}

std::string_view widget_value(const MenuWidget& widget, std::string_view key) {
    const auto found = widget.keys.find(key);
    if (found == widget.keys.end() || found->second.empty()) return {};
    return found->second.front();
}

std::string_view widget_image(const MenuWidget& widget) {
    const auto found = widget.keys.find("staticshader");
    if (found != widget.keys.end() && found->second.size() >= 2) return found->second[1];
    return widget_value(widget, "shader");
}

const MenuWidget* find_widget(std::span<const MenuWidget> widgets, std::string_view name) {
    for (const MenuWidget& widget : widgets)
        if (widget_value(widget, "name") == name) return &widget;
    return nullptr;
}

}  // namespace orr
