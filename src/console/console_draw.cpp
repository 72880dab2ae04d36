#include "console/console_draw.hpp"

#include <algorithm>
#include <cmath>

#include "ui/bitmap_font.hpp"

namespace orr {

namespace {

constexpr platform::Color TITLE_COLOR{198.0f / 255.0f, 171.0f / 255.0f, 121.0f / 255.0f, 1.0f};
constexpr platform::Color TEXT_COLOR{232.0f / 255.0f, 221.0f / 255.0f, 200.0f / 255.0f, 1.0f};
constexpr platform::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float MARGIN = 18.0f;

// Pieces of `columns` characters; a UTF-8 sequence is never split.
void append_rows(std::vector<std::string>& rows, std::string_view line, std::size_t columns) {
    std::size_t start = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const bool boundary = i == line.size() || (static_cast<unsigned char>(line[i]) & 0xC0u) != 0x80u;
        if (!boundary) continue;
        if (count == columns || (i == line.size() && count > 0)) {
            rows.emplace_back(line.substr(start, i - start));
            start = i;
            count = 0;
        }
        if (i < line.size()) ++count;
    }
}

TextBox text_at(std::string text, float x, float y, const MeasureText& measure) {
    const float width = measure(text, CONSOLE_TEXT_SIZE);
    return TextBox{std::move(text), {x, y, width, CONSOLE_TEXT_SIZE}, CONSOLE_TEXT_SIZE};
}

}  // namespace

ConsoleLayout layout_console(const Console& console, glm::vec2 screen, const MeasureText& measure) {
    ConsoleLayout layout;
    const float w = screen.x;
    const float h = std::max(0.56f * screen.y, 180.0f);
    layout.height = h;

    const auto tile_rows = static_cast<std::size_t>(std::ceil(h / CONSOLE_TILE));
    const auto tile_columns = static_cast<std::size_t>(std::max(std::ceil(w / CONSOLE_TILE), 0.0f));
    for (std::size_t i = 0; i < tile_rows; ++i) {
        for (std::size_t j = 0; j < tile_columns; ++j) {
            const float x = CONSOLE_TILE * static_cast<float>(j);
            const float y = CONSOLE_TILE * static_cast<float>(i);
            const float tw = std::min(CONSOLE_TILE, w - x);
            const float th = std::min(CONSOLE_TILE, h - y);
            const float scale = CONSOLE_TILE_TEXELS / CONSOLE_TILE;
            layout.tiles.push_back({{x, y, tw, th}, {0.0f, 0.0f, tw * scale, th * scale}});
        }
    }

    layout.title = text_at(std::string(CONSOLE_TITLE), MARGIN, 8.0f, measure);

    const float c = std::max(measure("W", CONSOLE_TEXT_SIZE), 1.0f);
    const float fit = std::floor((w - 40.0f) / c);
    layout.columns = fit > 8.0f ? static_cast<std::size_t>(fit) : 8;

    // The lines above the scroll position, wrapped; the newest rows shown.
    const std::size_t shown_lines = console.log.size() - std::min(console.scroll, console.log.size());
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < shown_lines; ++i) append_rows(rows, console.log[i], layout.columns);
    const auto visible = static_cast<std::size_t>(std::floor(std::max((h - 86.0f) / CONSOLE_ROW_STEP, 1.0f)));
    const std::size_t first = rows.size() > visible ? rows.size() - visible : 0;
    for (std::size_t r = first; r < rows.size(); ++r) {
        const float y = 34.0f + CONSOLE_ROW_STEP * static_cast<float>(r - first);
        layout.rows.push_back(text_at(std::move(rows[r]), MARGIN, y, measure));
    }

    const std::size_t keep = layout.columns > 3 ? layout.columns - 3 : 0;
    const std::size_t cursor = std::min(console.cursor, console.input.size());
    const std::size_t from = cursor > keep ? cursor - keep : 0;
    const std::size_t to = std::min(from + layout.columns - 2, console.input.size());
    const std::string_view input = console.input;
    layout.input_line = text_at("> " + std::string(input.substr(from, to - from)), MARGIN, h - 36.0f, measure);
    const float caret_x = MARGIN + measure("> " + std::string(input.substr(from, cursor - from)), CONSOLE_TEXT_SIZE);
    layout.caret_top = {caret_x, h - 34.0f};
    layout.caret_bottom = {caret_x, h - 15.0f};
    return layout;
}

void draw_console(platform::Gpu& gpu, glm::vec2 screen, const Console& console, const UiAssets& assets) {
    if (!console.open) return;
    const BitmapFont& font = assets.courier_14;
    const MeasureText measure = [&font](std::string_view text, float size) {
        return measure_bitmap_text(font, text, size, 0.0f);
    };
    const ConsoleLayout layout = layout_console(console, screen, measure);
    for (const ConsoleTile& tile : layout.tiles) {
        platform::QuadDraw quad;
        quad.texture = &assets.back_tile;
        quad.source = tile.source;
        quad.dest = tile.dest;
        quad.tint = WHITE;
        gpu.draw_quad(quad);
    }
    auto draw = [&](const TextBox& text, const platform::Color& colour) {
        const platform::Rect& r = text.box;
        const TextOptions options{.pivot = {r.x + r.w / 2.0f, r.y + r.h / 2.0f}};
        draw_bitmap_text(gpu, font, {}, text.text, r, text.size, colour, 0.0f, options);
    };
    draw(layout.title, TITLE_COLOR);
    for (const TextBox& row : layout.rows) draw(row, TEXT_COLOR);
    draw(layout.input_line, TEXT_COLOR);
    gpu.draw_line(layout.caret_top, layout.caret_bottom, 1.5f, TEXT_COLOR);
}

}  // namespace orr
