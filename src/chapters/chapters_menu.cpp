#include "chapters/chapters_menu.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "input/input_state.hpp"
#include "platform/input.hpp"
#include "platform/keys.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

namespace {

constexpr platform::Color PLAIN{0.199f, 0.043f, 0.043f, 1.0f};
constexpr platform::Color HIGHLIGHT{0.51f, 0.11f, 0.07f, 1.0f};

TextTransform screen_of(glm::vec2 window) {
    float s = std::min(window.x / 640.0f, window.y / 480.0f);
    if (!(s > 0.001f)) s = 0.001f;
    return {{(window.x - 640.0f * s) / 2.0f, (window.y - 480.0f * s) / 2.0f}, s};
}

bool in(glm::vec2 p, float x0, float x1, float y0, float y1) { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }

void follow_selection(ChaptersState& state, std::size_t count) {
    state.top = std::min(state.top, state.selected);
    if (state.selected >= state.top + CHAPTER_ROWS) state.top = state.selected - (CHAPTER_ROWS - 1);
    state.top = std::min(state.top, largest_chapter_top(count));
    state.click_pending = false;
    state.wheel_rest = 0.0f;
}

void text(platform::Gpu& gpu, const BitmapFont& font, const TextTransform& t, std::string_view line,
          platform::Rect rect, float size, const platform::Color& colour, bool on_ink = false) {
    TextOptions options;
    options.pivot = {rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
    options.centre_on_ink = on_ink;
    draw_bitmap_text(gpu, font, t, line, rect, size, colour, 0.0f, options);
}

}  // namespace

std::size_t largest_chapter_top(std::size_t count) { return count > CHAPTER_ROWS ? count - CHAPTER_ROWS : 0; }

ChaptersState initial_chapters_state(std::size_t selection, std::size_t count) {
    ChaptersState state;
    state.selected = count == 0 ? 0 : std::min(selection, count - 1);
    state.top = std::min(largest_chapter_top(count), state.selected > 5 ? state.selected - 5 : 0);
    return state;
}

std::pair<ChaptersHit, std::size_t> chapters_hit(const ChaptersState& state, std::size_t count, glm::vec2 p) {
    if (in(p, 24.0f, 604.0f, 98.0f, 395.0f)) {
        const auto offset = static_cast<std::size_t>(std::floor((p.y - 98.0f) / CHAPTER_ROW_HEIGHT));
        const std::size_t row = state.top + offset;
        if (row < count && row <= state.top + (CHAPTER_ROWS - 1)) return {ChaptersHit::Row, row};
        return {ChaptersHit::Nothing, 0};
    }
    if (in(p, 36.0f, 604.0f, 62.0f, 86.0f)) return {ChaptersHit::Difficulty, 0};
    if (in(p, 62.0f, 286.0f, 429.0f, 457.0f)) return {ChaptersHit::Begin, 0};
    if (in(p, 354.0f, 578.0f, 429.0f, 457.0f)) return {ChaptersHit::Back, 0};
    return {ChaptersHit::Nothing, 0};
}

std::pair<ChaptersAction, std::size_t> update_chapters_menu(ChaptersState& state, const ChaptersInput& input,
                                                            std::size_t count, Difficulty& difficulty) {
    if (count == 0 || !input.focused || !input.devices) return {ChaptersAction::Nothing, 0};
    const platform::InputState& keys = *input.devices;
    namespace k = platform::keys;
    if (keys.key_pressed(k::DOWN) || (input.nav & NAV_DOWN) != 0) {
        state.selected = std::min((state.selected + 1) % count, count - 1);
        follow_selection(state, count);
    }
    if (keys.key_pressed(k::UP) || (input.nav & NAV_UP) != 0) {
        state.selected = std::min((state.selected + count - 1) % count, count - 1);
        follow_selection(state, count);
    }
    if (keys.key_pressed(k::HOME)) state = ChaptersState{};
    if (keys.key_pressed(k::END)) {
        state.selected = count - 1;
        if (!(count - 1 < state.top + CHAPTER_ROWS)) state.top = count >= CHAPTER_ROWS ? count - CHAPTER_ROWS : 0;
        state.top = std::min(state.top, largest_chapter_top(count));
        state.click_pending = false;
        state.wheel_rest = 0.0f;
    }
    const float m = keys.wheel().y / platform::WHEEL_UNITS_PER_NOTCH;
    if (std::isfinite(m) && m != 0.0f) {
        state.click_pending = false;
        state.wheel_rest -= 3.0f * m;
        const float whole = std::trunc(state.wheel_rest);
        state.wheel_rest -= whole;
        const auto moved = static_cast<std::int64_t>(state.top) + static_cast<std::int64_t>(whole);
        state.top = static_cast<std::size_t>(
            std::clamp<std::int64_t>(moved, 0, static_cast<std::int64_t>(largest_chapter_top(count))));
        state.selected = std::clamp(state.selected, state.top, std::min(count - 1, state.top + CHAPTER_ROWS - 1));
    }
    ChaptersAction action = ChaptersAction::Nothing;
    std::size_t row = 0;
    if (keys.mouse_pressed(platform::MouseButton::Left)) {
        const TextTransform t = screen_of(input.window);
        const glm::vec2 p = (keys.mouse_position() - t.origin) / t.scale;
        const auto [hit, hit_row] = chapters_hit(state, count, p);
        switch (hit) {
            case ChaptersHit::Row: {
                row = hit_row;
                state.selected = hit_row;
                const double age = input.now - state.click_time;
                const glm::vec2 d = p - state.click_pos;
                if (state.click_pending && state.click_row == hit_row && age >= 0.0 &&
                    age <= CHAPTER_DOUBLE_CLICK_SECONDS && d.x * d.x + d.y * d.y <= 36.0f) {
                    action = ChaptersAction::Begin;
                    state.click_pending = false;
                } else {
                    state.click_pending = true;
                    state.click_row = hit_row;
                    state.click_time = input.now;
                    state.click_pos = p;
                }
                break;
            }
            case ChaptersHit::Difficulty: action = ChaptersAction::Difficulty; break;
            case ChaptersHit::Begin: action = ChaptersAction::Begin; break;
            case ChaptersHit::Back: action = ChaptersAction::Back; break;
            case ChaptersHit::Nothing: break;
        }
    }
    if (keys.key_pressed('D') || (input.pad_pressed & pad_button_bit("Y")) != 0 || action == ChaptersAction::Difficulty)
        difficulty = static_cast<Difficulty>((static_cast<std::uint8_t>(difficulty) + 1) % 4);
    return {action, row};
}

void draw_chapters_menu(platform::Gpu& gpu, const ChaptersState& state, const UiAssets& assets,
                        std::span<const LevelListEntry> entries, std::span<const std::string> map_names,
                        Difficulty difficulty, const ChaptersInput& input, bool pad_prompts,
                        const ChaptersLabels& labels) {
    const TextTransform t = screen_of(input.window);
    auto screen_rect = [&](float x, float y, float w, float h) {
        return platform::Rect{t.origin.x + t.scale * x, t.origin.y + t.scale * y, t.scale * w, t.scale * h};
    };
    std::pair<ChaptersHit, std::size_t> hover{ChaptersHit::Nothing, 0};
    if (input.focused && input.devices)
        hover = chapters_hit(state, entries.size(), (input.devices->mouse_position() - t.origin) / t.scale);
    draw_framed_panel(gpu, assets.left_frame, screen_rect(16.0f, 16.0f, 304.0f, 448.0f));
    draw_framed_panel(gpu, assets.right_frame, screen_rect(320.0f, 16.0f, 304.0f, 448.0f));
    const BitmapFont& font = assets.asrafel;
    text(gpu, font, t, "Chapters of Dazovadizo", {36.0f, 28.0f, 568.0f, 34.0f}, 30.0f, PLAIN);
    const std::string line =
        fmt::format("{} - {} visits   ({} to change)", labels.difficulties[static_cast<std::size_t>(difficulty) & 3],
                    entries.size(), pad_prompts ? "Y" : "D / click");
    text(gpu, font, t, line, {36.0f, 62.0f, 568.0f, 24.0f}, 20.0f,
         hover.first == ChaptersHit::Difficulty ? HIGHLIGHT : PLAIN);
    auto arrow = [&](float x, float y) {
        if (!assets.hslider_next.valid()) return;
        platform::QuadDraw quad;
        quad.texture = &assets.hslider_next;
        quad.dest = screen_rect(x, y, 16.0f, 16.0f);
        quad.tint = {1.0f, 1.0f, 1.0f, 1.0f};
        gpu.draw_quad(quad);
    };
    for (std::size_t k = 0; k < CHAPTER_ROWS && state.top + k < entries.size(); ++k) {
        const std::size_t index = state.top + k;
        const float y = 98.0f + CHAPTER_ROW_HEIGHT * static_cast<float>(k);
        if (index == state.selected) arrow(24.0f, y + 5.0f);
        const std::string label = fmt::format("{:02}  {}", index + 1, entries[index].label);
        const float width = measure_bitmap_text(font, label, 21.0f, 0.0f);
        const bool lit = index == state.selected || (hover.first == ChaptersHit::Row && hover.second == index);
        text(gpu, font, t, label, {43.0f, y + 1.0f, std::min(width, 431.0f), 25.0f}, 21.0f, lit ? HIGHLIGHT : PLAIN);
        const std::size_t map = entries[index].map_index;
        const std::string_view name = map < map_names.size() ? std::string_view(map_names[map]) : std::string_view();
        const float map_width = measure_bitmap_text(assets.courier_14, name, 14.0f, 0.0f);
        text(gpu, assets.courier_14, t, name, {488.0f, y + 3.0f, std::min(map_width, 109.0f), 22.0f}, 14.0f, PLAIN);
    }
    text(gpu, font, t,
         pad_prompts ? "D-pad / left stick: browse   A: begin   B: return"
                     : "Click: select   Double-click: begin   Wheel / arrows: browse",
         {30.0f, 402.0f, 580.0f, 21.0f}, 17.0f, PLAIN);
    const std::string begin = pad_prompts ? "Begin / A" : "Begin / Enter";
    const std::string back = fmt::format("{} / {}", labels.back, pad_prompts ? "B" : "Tab / Esc");
    for (const auto& [caption, x, hit] : {std::tuple{begin, 62.0f, ChaptersHit::Begin},
                                          std::tuple{back, 354.0f, ChaptersHit::Back}}) {
        const bool lit = hover.first == hit;
        text(gpu, font, t, caption, {x, 429.0f, 224.0f, 28.0f}, 22.0f, lit ? HIGHLIGHT : PLAIN, true);
        if (lit) {
            const float width = std::min(measure_bitmap_text(font, caption, 22.0f, 0.0f), 224.0f);
            arrow((224.0f - width) / 2.0f + x - 20.0f, 435.0f);
        }
    }
}

}  // namespace orr
