// Layout of the session's overlays in window pixels: the interface scale, the
// centred message panel, the pause header, the help canvas and word wrap. The
// layouts are pure so they can be checked without drawing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/gpu.hpp"
#include "platform/types.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

// Width of `text` drawn at `size` pixels.
using MeasureText = std::function<float(std::string_view text, float size)>;

inline constexpr std::string_view ELLIPSIS = "...";
inline constexpr std::size_t PANEL_MAX_LINES = 4;
inline constexpr float PANEL_TEXT_SIZE = 14.0f;

float ui_scale(glm::vec2 screen);

// Greedy word wrap at Unicode white space; a word wider than the line stands
// alone and is not broken.
std::vector<std::string> wrap_text(std::string_view text, float max_width, float size, const MeasureText& measure);
std::vector<std::string> wrap_panel_text(std::string_view text, float max_width, const MeasureText& measure);

struct TextBox {
    std::string text;
    platform::Rect box;
    float size = 0.0f;
};

struct MessagePanelLayout {
    platform::Rect panel;
    std::vector<TextBox> lines;
};
MessagePanelLayout layout_message_panel(glm::vec2 screen, std::string_view message, float wanted_top,
                                        const MeasureText& measure);

struct PauseHeaderLayout {
    platform::Rect icon;
    TextBox title;
    TextBox subtitle;
};
PauseHeaderLayout layout_pause_header(glm::vec2 screen, std::string_view subtitle);

// The virtual 640 x 480 help page laid over the window.
struct Canvas {
    glm::vec2 origin{0.0f, 0.0f};
    float k = 1.0f;
    platform::Rect to_window(platform::Rect canvas_box) const;
};
Canvas help_canvas(glm::vec2 screen);

// The box narrowed to `measured` (never widened; kept when not a number).
platform::Rect narrow_to_text(platform::Rect box, float measured);

// Drawing through the GPU's 2D pass.
MeasureText gpu_measure(platform::Gpu& gpu);
void draw_text_centered(platform::Gpu& gpu, const TextBox& text, const platform::Color& color);
void draw_loading_caption(platform::Gpu& gpu, glm::vec2 screen, const UiAssets& assets, std::string_view message,
                          float wanted_top);
void draw_pause_header(platform::Gpu& gpu, glm::vec2 screen, const UiAssets& assets, std::string_view subtitle);
void draw_split_panel(platform::Gpu& gpu, const UiAssets& assets, platform::Rect window_rect);
void draw_canvas_text_centered(platform::Gpu& gpu, const Canvas& canvas, std::string_view text,
                               platform::Rect canvas_box, float size, const platform::Color& color);
void draw_canvas_text_left(platform::Gpu& gpu, const Canvas& canvas, std::string_view text,
                           platform::Rect canvas_box, float size, const platform::Color& color);

}  // namespace orr
