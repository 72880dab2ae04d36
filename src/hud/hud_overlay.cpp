#include "hud/hud_overlay.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "core/float.hpp"
#include "hud/hud_model.hpp"
#include "ui/bitmap_font.hpp"
#include "ui/ui_layout.hpp"

namespace orr {

namespace {

constexpr platform::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr platform::Color INK{0.199f, 0.043f, 0.043f, 1.0f};
constexpr platform::Color TIMER_COLOUR{194.0f / 255.0f, 204.0f / 255.0f, 232.0f / 255.0f, 1.0f};
constexpr platform::Color TIME_LINE_COLOUR{216.0f / 255.0f, 192.0f / 255.0f, 156.0f / 255.0f, 1.0f};
constexpr platform::Color TOY_NAME_COLOUR{238.0f / 255.0f, 228.0f / 255.0f, 212.0f / 255.0f, 1.0f};
constexpr platform::Color GREYED{0.4f, 0.4f, 0.4f, 0.55f};
constexpr float TOY_NAME_WIDTH = 235.0f;

std::string whole_seconds(float seconds) {
    return fmt::format("{}s", saturating_cast<std::int64_t>(std::ceil(seconds)));
}

// One line centred in the rectangle, shrunk to its width when too long.
void draw_in_rect(platform::Gpu& gpu, const UiAssets& ui, std::string_view text, platform::Rect rect, float size,
                  const platform::Color& colour) {
    if (text.empty()) return;
    const TextOptions options{.pivot = {rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f}};
    draw_bitmap_text(gpu, ui.asrafel, {}, text, rect, size, colour, 0.0f, options);
}

float text_width(const UiAssets& ui, std::string_view text, float size) {
    return measure_bitmap_text(ui.asrafel, text, size, 0.0f);
}

// Two halves, the left and the right frame image.
void draw_frame_halves(platform::Gpu& gpu, const UiAssets& ui, float left, float top, float half_width,
                       float height) {
    draw_framed_panel(gpu, ui.left_frame, {left, top, half_width, height});
    draw_framed_panel(gpu, ui.right_frame, {left + half_width, top, half_width, height});
}

std::string label(const HudInputs& inputs, std::string_view name) {
    if (!inputs.input || !inputs.preferences) return std::string(name);
    return action_binding_label(*inputs.input, *inputs.preferences, name);
}

bool pad_active(const HudInputs& inputs) { return inputs.input && inputs.input->pad_active; }

std::optional<std::size_t> owned_current_toy(const Stats& stats) {
    if (stats.selected < TOY_COUNT && stats.owned[stats.selected] != 0) return stats.selected;
    return std::nullopt;
}

void draw_normal_hud(platform::Gpu& gpu, glm::vec2 screen, const HudAssets& hud, const UiAssets& ui,
                     const Stats& stats) {
    const float s = ui_scale(screen);
    if (const std::optional<std::string> timer = power_up_timer_text(stats)) {
        draw_shadowed_text(gpu, ui.asrafel, *timer, 24.0f * s, 76.0f * s, 18.0f * s, TIMER_COLOUR);
    }
    if (const std::optional<std::string> line = time_line_text(stats)) {
        draw_shadowed_text(gpu, ui.asrafel, *line, 24.0f * s, 100.0f * s, 18.0f * s, TIME_LINE_COLOUR);
    }
    const GaugeLayout gauges = layout_gauges(screen);
    const float g = gauges.scale;
    const platform::Rect left_window = gauge_window_rect(hud, gauges.left_x, gauges.top, g, false);
    if (const std::optional<std::size_t> power = running_power_up(stats)) {
        const platform::Rect right_window = gauge_window_rect(hud, gauges.right_x, gauges.top, g, true);
        draw_hud_icon(gpu, hud, hud.power_icons[*power], right_window, true, WHITE);
    }
    if (const std::optional<std::size_t> toy = owned_current_toy(stats)) {
        draw_hud_icon(gpu, hud, hud.toy_icons[*toy], left_window, false, WHITE);
        const std::string_view name = TOYS[*toy].name;
        const float m = text_width(ui, name, 25.0f * g);
        const float size = 25.0f * g * std::min(TOY_NAME_WIDTH * g / std::max(m, 1.0f), 1.0f);
        draw_shadowed_text(gpu, ui.asrafel, name, left_window.x + left_window.w + 10.0f * g,
                           left_window.y + left_window.h / 2.0f + 11.0f * g, size, TOY_NAME_COLOUR);
    }
    draw_gauge(gpu, hud, 0, stats.sanity, gauges.left_x, gauges.top, g);
    draw_gauge(gpu, hud, 1, stats.will, gauges.right_x, gauges.top, g);
}

void draw_death_panel(platform::Gpu& gpu, glm::vec2 screen, const UiAssets& ui, const HudInputs& inputs) {
    const float s = ui_scale(screen);
    const DeathPanelLayout p = layout_death_panel(screen);
    draw_frame_halves(gpu, ui, p.left, p.top, p.width / 2.0f, p.height);
    auto line = [&](std::string_view text, float dy, float h, float size) {
        draw_in_rect(gpu, ui, text, {p.left + 20.0f * s, p.top + dy * s, p.width - 40.0f * s, h * s}, size * s, INK);
    };
    const bool pad = pad_active(inputs);
    line("Sanity lost", 18.0f, 32.0f, 30.0f);
    line((pad ? label(inputs, "A") : label(inputs, "Enter")) + " - retry", 64.0f, 26.0f, 22.0f);
    line(pad ? "Start - load a game or change options" : "Esc - load a game or change options", 102.0f, 26.0f,
         22.0f);
}

void draw_toy_wheel(platform::Gpu& gpu, glm::vec2 screen, const HudAssets& hud, const UiAssets& ui,
                    const Stats& stats, const HudInputs& inputs) {
    const ToyWheelLayout w = layout_toy_wheel(screen);
    draw_frame_halves(gpu, ui, w.left - 16.0f, w.top - 112.0f, (w.panel_width + 32.0f) / 2.0f,
                      2.0f * w.cell_height + 224.0f);
    draw_in_rect(gpu, ui, "Zurod's Toys", {w.left, w.top - 101.0f, w.panel_width, 30.0f}, 30.0f, INK);
    draw_in_rect(gpu, ui, school_items_line(stats.school_items), {w.left, w.top - 68.0f, w.panel_width, 23.0f}, 20.0f,
                 INK);
    const bool pad = pad_active(inputs);
    const std::string help = pad ? std::string("D-pad: select    A: equip    B: return")
                                 : "Arrows / click: select    " + label(inputs, "I") + " / Esc: return";
    draw_in_rect(gpu, ui, help, {w.left, w.top - 39.0f, w.panel_width, 23.0f}, 20.0f, INK);

    const std::optional<std::size_t> current = owned_current_toy(stats);
    for (std::size_t i = 0; i < TOY_COUNT; ++i) {
        const glm::vec2 cell = w.cells[i];
        const bool owned = stats.owned[i] != 0;
        const bool selected = current == i;
        if (selected) {
            platform::QuadDraw marker;
            marker.texture = &ui.hslider_next;
            marker.dest = {cell.x + w.cell_width - 18.0f, cell.y + 6.0f, 16.0f, 16.0f};
            marker.tint = WHITE;
            gpu.draw_quad(marker);
        }
        const float q = std::min(w.cell_height - 52.0f, w.cell_width - 20.0f);
        draw_hud_icon(gpu, hud, hud.toy_icons[i], {cell.x + (w.cell_width - q) / 2.0f, cell.y + 5.0f, q, q}, false,
                      owned ? WHITE : GREYED);
        if (!pad) {
            const std::string key = label(inputs, i < 9 ? std::string(1, static_cast<char>('1' + i)) : "0");
            draw_in_rect(gpu, ui, key, {cell.x + 7.0f, cell.y + 8.0f, text_width(ui, key, 16.0f), 16.0f}, 16.0f, INK);
        }
        draw_in_rect(gpu, ui, TOYS[i].name, {cell.x + 5.0f, cell.y + w.cell_height - 44.0f, w.cell_width - 10.0f, 22.0f},
                     20.0f, INK);
        std::string status;
        if (i == DEMON_DICE && owned) {
            status = fmt::format("{} dice", stats.owned[i]);
        } else if (selected) {
            status = "Selected";
        } else if (!owned) {
            status = "Unavailable";
        }
        draw_in_rect(gpu, ui, status, {cell.x + 5.0f, cell.y + w.cell_height - 22.0f, w.cell_width - 10.0f, 19.0f}, 17.0f,
                     INK);
    }

    std::string info = "Unarmed";
    std::string attack = "Find a toy to equip";
    if (current) {
        info = *current == 9 ? std::string("Pocket Watch - stops time")
                             : fmt::format("Sanity {:.0f}    Will {:.0f}    Primary cost: {:.0f}", stats.sanity,
                                           stats.will, inputs.primary_costs[*current]);
        attack = label(inputs, "Mouse 1") + " / " + label(inputs, "Mouse 2") + ": primary / alternate attack";
    }
    draw_in_rect(gpu, ui, info, {w.left, w.bottom + 11.0f, w.panel_width, 25.0f}, 22.0f, INK);
    draw_in_rect(gpu, ui, attack, {w.left, w.bottom + 39.0f, w.panel_width, 23.0f}, 20.0f, INK);
    if (hud.notice.remaining > 0.0f) {
        draw_in_rect(gpu, ui, hud.notice.text, {w.left, w.bottom + 65.0f, w.panel_width, 22.0f}, 19.0f, INK);
    }
}

}  // namespace

float hud_gauge_scale(glm::vec2 screen) {
    const float by_height = std::clamp(screen.y / 900.0f, 0.55f, 4.0f);
    return std::min(screen.x / 900.0f, by_height);
}

GaugeLayout layout_gauges(glm::vec2 screen) {
    const float g = hud_gauge_scale(screen);
    return {g, screen.y - 449.0f * g, 24.0f * g, screen.x - 48.0f * g};
}

std::optional<std::size_t> running_power_up(const Stats& stats) {
    if (stats.powers.rage > 0.0f) return 0;
    if (stats.powers.tea > 0.0f) return 1;
    if (stats.invisible > 0.0f) return 2;
    return std::nullopt;
}

std::optional<std::string> power_up_timer_text(const Stats& stats) {
    const std::optional<std::size_t> power = running_power_up(stats);
    if (!power) return std::nullopt;
    const float left = *power == 0 ? stats.powers.rage : *power == 1 ? stats.powers.tea : stats.invisible;
    return fmt::format("{}  {}", POWER_UP_NAMES[*power], whole_seconds(left));
}

std::optional<std::string> time_line_text(const Stats& stats) {
    if (stats.powers.stopped > 0.0f) return "Time stopped  " + whole_seconds(stats.powers.stopped);
    if (stats.selected == 9 && stats.powers.recharge > 0.0f) {
        return "Watch ready in " + whole_seconds(stats.powers.recharge);
    }
    return std::nullopt;
}

std::string school_items_line(const SchoolItems& items) {
    const std::pair<bool, std::string_view> held[] = {
        {items.mushroom, "Mushroom"},   {items.spice, "Spice Drops"},    {items.jumbogrow, "Jumbogrow"},
        {items.lollipop, "Lollipop"},   {items.potion, "Drink Me potion"}, {items.star, "Lucky Star"},
    };
    std::string line;
    for (const auto& [has, name] : held) {
        if (!has) continue;
        if (!line.empty()) line += " / ";
        line += name;
    }
    return line;
}

ToyWheelLayout layout_toy_wheel(glm::vec2 screen) {
    ToyWheelLayout w;
    w.panel_width = std::clamp(screen.x - 48.0f, 400.0f, 900.0f);
    w.cell_height = std::clamp(0.23f * screen.y, 100.0f, 160.0f);
    w.cell_width = (w.panel_width - 40.0f) / 5.0f;
    w.left = (screen.x - w.panel_width) / 2.0f;
    w.top = (screen.y - 2.0f * w.cell_height - 10.0f) / 2.0f + 15.0f;
    w.bottom = w.top + 2.0f * w.cell_height + 10.0f;
    for (std::size_t i = 0; i < TOY_COUNT; ++i) {
        w.cells[i] = {w.left + (w.cell_width + 10.0f) * static_cast<float>(i % 5),
                      w.top + (w.cell_height + 10.0f) * static_cast<float>(i / 5)};
    }
    return w;
}

DeathPanelLayout layout_death_panel(glm::vec2 screen) {
    const float s = ui_scale(screen);
    return {std::max(screen.x - 440.0f * s, 16.0f * s) / 2.0f, 0.34f * screen.y,
            std::min(440.0f * s, screen.x - 32.0f * s), 145.0f * s};
}

void draw_hud(platform::Gpu& gpu, glm::vec2 screen, const HudAssets& hud, const UiAssets& ui, const Stats& stats,
              const HudInputs& inputs) {
    if (inputs.wheel_open) {
        draw_toy_wheel(gpu, screen, hud, ui, stats, inputs);
        return;
    }
    draw_normal_hud(gpu, screen, hud, ui, stats);
    if (inputs.may_show_death_panel && !(stats.sanity > 0.0f)) draw_death_panel(gpu, screen, ui, inputs);
}

}  // namespace orr
