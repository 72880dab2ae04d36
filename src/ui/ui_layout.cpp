#include "ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>

#include "core/text.hpp"

namespace orr {

namespace {

constexpr platform::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr platform::Color HEADER_COLOR{0.94f, 0.89f, 0.78f, 1.0f};
constexpr platform::Color PANEL_FILL{0.05f, 0.04f, 0.06f, 0.82f};
constexpr platform::Color FRAME_LEFT_FILL{0.12f, 0.10f, 0.14f, 0.9f};
constexpr platform::Color FRAME_RIGHT_FILL{0.10f, 0.08f, 0.12f, 0.9f};

// Drops the last whole UTF-8 sequence, never a part of one.
void drop_last_character(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0u) == 0x80u) text.pop_back();
    if (!text.empty()) text.pop_back();
}

bool is_break(char32_t c) { return is_unicode_white_space(c); }

}  // namespace

float ui_scale(glm::vec2 screen) {
    const float s = std::min(screen.x / 900.0f, std::max(screen.y / 900.0f, 1.0f));
    return std::clamp(s, 0.6f, 4.0f);
}

std::vector<std::string> wrap_text(std::string_view text, float max_width, float size, const MeasureText& measure) {
    std::vector<std::string> lines;
    std::string line;
    std::string word;
    auto finish_word = [&] {
        if (word.empty()) return;
        if (line.empty()) {
            line = std::move(word);
        } else {
            std::string candidate = line + " " + word;
            if (measure(candidate, size) > max_width) {
                lines.push_back(std::move(line));
                line = std::move(word);
            } else {
                line = std::move(candidate);
            }
        }
        word.clear();
    };
    std::size_t offset = 0;
    while (offset < text.size()) {
        const Utf8Step step = decode_utf8_step(text, offset);
        const std::size_t length = step.length == 0 ? 1 : step.length;
        if (step.valid && is_break(step.code_point)) {
            finish_word();
        } else {
            word.append(text.substr(offset, length));
        }
        offset += length;
    }
    finish_word();
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> wrap_panel_text(std::string_view text, float max_width, const MeasureText& measure) {
    return wrap_text(text, max_width, PANEL_TEXT_SIZE, measure);
}

MessagePanelLayout layout_message_panel(glm::vec2 screen, std::string_view message, float wanted_top,
                                        const MeasureText& measure) {
    const float s = ui_scale(screen);
    const float font = 22.0f * s;
    const float v = std::min({measure(message, font) + 56.0f * s, 760.0f * s, screen.x - 32.0f * s});
    const float w = v - 44.0f * s;
    std::vector<std::string> lines = wrap_text(message, w, font, measure);
    if (lines.size() > PANEL_MAX_LINES) {
        lines.resize(PANEL_MAX_LINES);
        std::string& last = lines.back();
        while (!last.empty() && measure(last + std::string(ELLIPSIS), font) > w) drop_last_character(last);
        last += ELLIPSIS;
    }
    const float n = static_cast<float>(std::max<std::size_t>(lines.size(), 1));
    const float height = (26.0f * n + 18.0f) * s;
    const float low = 12.0f * s;
    const float high = std::max(screen.y - height - 12.0f * s, low);
    const float top = std::clamp(wanted_top, low, high);
    MessagePanelLayout layout;
    const float left = (screen.x - v) / 2.0f;
    layout.panel = {left, top, v, height};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float row = static_cast<float>(i);
        layout.lines.push_back(
            {std::move(lines[i]), {left + 22.0f * s, top + (26.0f * row + 8.0f) * s, w, 26.0f * s}, font});
    }
    return layout;
}

PauseHeaderLayout layout_pause_header(glm::vec2 screen, std::string_view subtitle) {
    const float u = 1.5f * ui_scale(screen);
    // The upper bound may lie below 0.7 on small windows; keep min/max in this order.
    const float p = std::min(std::max(screen.y / 600.0f, 0.7f), u);
    const float mid = screen.x / 2.0f;
    PauseHeaderLayout layout;
    layout.icon = {mid - 48.0f * p, 22.0f * p, 96.0f * p, 96.0f * p};
    layout.title = {"Paused", {mid - 80.0f * p, 126.0f * p, 160.0f * p, 28.0f * p}, 26.0f * p};
    layout.subtitle = {std::string(subtitle), {mid - 180.0f * p, 158.0f * p, 360.0f * p, 24.0f * p}, 20.0f * p};
    return layout;
}

platform::Rect Canvas::to_window(platform::Rect box) const {
    return {origin.x + k * box.x, origin.y + k * box.y, k * box.w, k * box.h};
}

Canvas help_canvas(glm::vec2 screen) {
    float k = std::min(screen.x / 640.0f, screen.y / 480.0f);
    if (!(k > 0.001f)) k = 0.001f;
    return {{(screen.x - 640.0f * k) / 2.0f, (screen.y - 480.0f * k) / 2.0f}, k};
}

platform::Rect narrow_to_text(platform::Rect box, float measured) {
    if (std::isnan(measured)) return box;
    box.w = std::min(box.w, measured);
    return box;
}

MeasureText gpu_measure(platform::Gpu& gpu) {
    return [&gpu](std::string_view text, float size) { return gpu.measure_text(text, size).width; };
}

void draw_text_centered(platform::Gpu& gpu, const TextBox& text, const platform::Color& color) {
    const platform::TextMetrics m = gpu.measure_text(text.text, text.size);
    const glm::vec2 at{text.box.x + (text.box.w - m.width) / 2.0f, text.box.y + (text.box.h - m.height) / 2.0f};
    gpu.draw_text(text.text, at, text.size, color);
}

void draw_loading_caption(platform::Gpu& gpu, glm::vec2 screen, const UiAssets&, std::string_view message,
                          float wanted_top) {
    const MessagePanelLayout layout = layout_message_panel(screen, message, wanted_top, gpu_measure(gpu));
    gpu.fill_rect(layout.panel, PANEL_FILL);
    for (const TextBox& line : layout.lines) draw_text_centered(gpu, line, WHITE);
}

void draw_pause_header(platform::Gpu& gpu, glm::vec2 screen, const UiAssets&, std::string_view subtitle) {
    const PauseHeaderLayout layout = layout_pause_header(screen, subtitle);
    // The pause icon: two bars in the icon's square.
    const platform::Rect& i = layout.icon;
    gpu.fill_rect({i.x + i.w * 0.25f, i.y + i.h * 0.2f, i.w * 0.18f, i.h * 0.6f}, WHITE);
    gpu.fill_rect({i.x + i.w * 0.57f, i.y + i.h * 0.2f, i.w * 0.18f, i.h * 0.6f}, WHITE);
    draw_text_centered(gpu, layout.title, HEADER_COLOR);
    draw_text_centered(gpu, layout.subtitle, HEADER_COLOR);
}

void draw_split_panel(platform::Gpu& gpu, const UiAssets&, platform::Rect r) {
    gpu.fill_rect({r.x, r.y, r.w / 2.0f, r.h}, FRAME_LEFT_FILL);
    gpu.fill_rect({r.x + r.w / 2.0f, r.y, r.w / 2.0f, r.h}, FRAME_RIGHT_FILL);
}

void draw_canvas_text_centered(platform::Gpu& gpu, const Canvas& canvas, std::string_view text,
                               platform::Rect canvas_box, float size, const platform::Color& color) {
    draw_text_centered(gpu, {std::string(text), canvas.to_window(canvas_box), size * canvas.k}, color);
}

void draw_canvas_text_left(platform::Gpu& gpu, const Canvas& canvas, std::string_view text,
                           platform::Rect canvas_box, float size, const platform::Color& color) {
    const float measured = gpu.measure_text(text, size).width;
    draw_canvas_text_centered(gpu, canvas, text, narrow_to_text(canvas_box, measured), size, color);
}

}  // namespace orr
