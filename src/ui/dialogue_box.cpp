#include "ui/dialogue_box.hpp"

#include <algorithm>
#include <cmath>

#include "core/float.hpp"
#include "core/text.hpp"
#include "core/transliteration.hpp"
#include "ui/ui_layout.hpp"

namespace orr {

namespace {

constexpr platform::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
// The table has nothing above this code point.
constexpr char32_t LAST_TRANSLITERATED = 0x222DD;

std::optional<std::string_view> font_replacement(char32_t c) {
    switch (c) {
        case U'\u00C4': return "AE";
        case U'\u00D6': return "OE";
        case U'\u00DC': return "UE";
        case U'\u00DF': return "ss";
        case U'\u00E4': return "ae";
        case U'\u00F6': return "oe";
        case U'\u00FC': return "ue";
        default: break;
    }
    if (c > LAST_TRANSLITERATED) return std::nullopt;
    return ascii_transliteration(c);
}

InkExtent ink_or(const BitmapFont& font, std::string_view text, float size, float top, float bottom) {
    InkExtent ink = text_ink_extent(font, text, size);
    if (!ink.found) ink = {false, top, bottom};
    return ink;
}

std::size_t shown_page(std::size_t pages, float elapsed, float duration) {
    const float at = std::floor(static_cast<float>(pages) * elapsed / std::max(duration, 1.0f));
    return std::min(pages - 1, saturating_cast<std::size_t>(std::max(at, 0.0f)));
}

}  // namespace

std::string fold_text_for_font(const BitmapFont& font, std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : code_points(text)) {
        if (is_unicode_white_space(c) || font_has_glyph(font, c)) {
            append_utf8(out, c);
            continue;
        }
        const std::string_view replacement = font_replacement(c).value_or("?");
        for (const char32_t r : code_points(replacement)) {
            if (is_unicode_white_space(r) || font_has_glyph(font, r)) {
                append_utf8(out, r);
            } else {
                out += '?';
            }
        }
    }
    return out;
}

DialogueBoxLayout layout_dialogue_box(glm::vec2 screen, std::string_view text, std::string_view speaker,
                                      std::string_view key_label, float elapsed, float duration,
                                      const UiAssets& bundle) {
    const BitmapFont& main = bundle.asrafel;
    const BitmapFont& small = bundle.verdana_12;
    DialogueBoxLayout box;
    const float u = ui_scale(screen);
    box.u = u;
    const float width = std::clamp(screen.x - 180.0f * u, 220.0f * u, 850.0f * u);
    const float h = 2.0f * u * std::clamp(screen.y / (32.0f * u), 16.0f, 23.0f);
    box.text_size = h;
    const float name_size = 20.0f * u;
    const float prompt_size = 16.0f * u;

    const std::string folded = fold_text_for_font(main, text);
    const MeasureText measure = [&main](std::string_view t, float size) {
        return measure_bitmap_text(main, t, size, 0.0f);
    };
    const std::vector<std::string> wrapped = wrap_text(folded, width - 36.0f * u, h, measure);
    const std::size_t n = wrapped.size();
    box.pages = std::max<std::size_t>((n + DIALOGUE_PAGE_LINES - 1) / DIALOGUE_PAGE_LINES, 1);
    box.page = shown_page(box.pages, elapsed, duration);
    const std::size_t first = std::min(n, DIALOGUE_PAGE_LINES * box.page);
    const std::size_t end = std::min(n, first + DIALOGUE_PAGE_LINES);
    const std::size_t k = end - first;

    box.prompt = std::string(key_label) + std::string(NEXT_LINE_PROMPT);
    const InkExtent whole = ink_or(main, folded, h, 0.0f, h);
    const InkExtent name = ink_or(main, speaker, name_size, 0.0f, name_size);
    const InkExtent prompt = ink_or(small, box.prompt, prompt_size, 0.0f, prompt_size);

    const float header_bottom = 4.0f * u + std::max(name.bottom + 5.0f * u + 1.0f, prompt.bottom + 8.0f * u);
    const float nominal = 49.0f * u - h / 2.0f + whole.top / 2.0f;
    const float top = std::max(nominal, header_bottom) - whole.top;
    const float ink_height = std::max(whole.bottom - whole.top, 0.0f);
    const float pitch = ink_height + std::max(4.0f * u + h - ink_height, 0.0f) / 3.0f;
    float content_top = 0.0f;
    float content_bottom = 0.0f;
    if (k > 0) {
        const float first_top = ink_or(main, wrapped[first], h, whole.top, whole.bottom).top;
        const float last_bottom = ink_or(main, wrapped[end - 1], h, whole.top, whole.bottom).bottom;
        content_top = top + first_top;
        content_bottom = top + static_cast<float>(k - 1) * pitch + last_bottom;
    } else {
        content_top = std::min(name.top + 5.0f * u, prompt.top + 8.0f * u);
        content_bottom = std::max(name.bottom + 5.0f * u + 1.0f, prompt.bottom + 8.0f * u);
    }
    const float panel_height = std::max(content_top, 0.0f) + content_bottom;

    const float px = (screen.x - width) / 2.0f;
    const float py = screen.y - 95.0f * u - panel_height;
    box.panel = {px, py, width, panel_height};
    box.name_at = {px + 18.0f * u, py + 25.0f * u};
    const float prompt_width = measure_bitmap_text(small, box.prompt, prompt_size, 0.0f);
    box.prompt_rect = {px + width - 18.0f * u - prompt_width, py + 24.0f * u - 16.0f * u, prompt_width, prompt_size};
    for (std::size_t j = 0; j < k; ++j) {
        const std::string& line = wrapped[first + j];
        const float w = measure_bitmap_text(main, line, h, 0.0f);
        box.lines.push_back({line, {px + 18.0f * u, py + top + static_cast<float>(j) * pitch, w, h}});
    }
    return box;
}

void draw_dialogue_box(platform::Gpu& gpu, glm::vec2 screen, std::string_view text, std::string_view speaker,
                       std::string_view key_label, float elapsed, float duration, const UiAssets& bundle) {
    const DialogueBoxLayout box = layout_dialogue_box(screen, text, speaker, key_label, elapsed, duration, bundle);
    draw_framed_panel(gpu, bundle.talk_menu, box.panel);
    draw_shadowed_text(gpu, bundle.asrafel, speaker, box.name_at.x, box.name_at.y, 20.0f * box.u, SPEAKER_COLOUR);
    const auto centred = [](const platform::Rect& r) {
        return TextOptions{.pivot = {r.x + r.w / 2.0f, r.y + r.h / 2.0f}};
    };
    draw_bitmap_text(gpu, bundle.verdana_12, {}, box.prompt, box.prompt_rect, 16.0f * box.u, WHITE, 0.0f,
                     centred(box.prompt_rect));
    for (const DialogueBoxLine& line : box.lines)
        draw_bitmap_text(gpu, bundle.asrafel, {}, line.text, line.rect, box.text_size, WHITE, 0.0f, centred(line.rect));
}

}  // namespace orr
