// The play-time overlay: power-up and time-stop timers, the two gauges with
// the current toy and power-up in their windows, the toy wheel "Zurod's Toys"
// instead of them while it is open, and the "Sanity lost" panel. Layouts are
// pure so that they can be checked without drawing.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "character/stats.hpp"
#include "hud/hud.hpp"
#include "input/input_state.hpp"
#include "platform/gpu.hpp"
#include "preferences/preferences.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

// The gauges' scale: the height limit stops at 0.55, below the interface
// scale's 0.6, so the gauges shrink further on small windows.
float hud_gauge_scale(glm::vec2 screen);

struct GaugeLayout {
    float scale = 0.0f;
    float top = 0.0f;
    float left_x = 0.0f;
    float right_x = 0.0f;
};
GaugeLayout layout_gauges(glm::vec2 screen);

// "Rage Box  12s" for the first running power-up, rounded up; none when none runs.
std::optional<std::string> power_up_timer_text(const Stats& stats);
// The time stop's seconds, else the watch's recharge while the watch is the toy.
std::optional<std::string> time_line_text(const Stats& stats);
// The first running power-up: 0 Rage Box, 1 Grasshopper Tea, 2 Darkened Orrimond.
std::optional<std::size_t> running_power_up(const Stats& stats);

// The held school items by name, joined by " / ".
std::string school_items_line(const SchoolItems& items);

struct ToyWheelLayout {
    float panel_width = 0.0f;
    float cell_width = 0.0f;
    float cell_height = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    // The top-left corner of each toy's cell.
    std::array<glm::vec2, TOY_COUNT> cells{};
};
ToyWheelLayout layout_toy_wheel(glm::vec2 screen);

struct DeathPanelLayout {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
DeathPanelLayout layout_death_panel(glm::vec2 screen);

// What the HUD reads of the player's input besides the stats.
struct HudInputs {
    const InputState* input = nullptr;
    const Preferences* preferences = nullptr;
    // The Will each toy's primary attack costs.
    std::array<float, TOY_COUNT> primary_costs{};
    bool wheel_open = false;
    bool may_show_death_panel = false;
};

void draw_hud(platform::Gpu& gpu, glm::vec2 screen, const HudAssets& hud, const UiAssets& ui, const Stats& stats,
              const HudInputs& inputs);

}  // namespace orr
