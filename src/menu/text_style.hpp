// A widget's text look (font, size, colour, placement, spacing, angle) from
// its script keys, and the fitting and placing of a text in a rectangle.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "menu/menu_script.hpp"
#include "platform/gpu.hpp"
#include "ui/bitmap_font.hpp"

namespace orr {

struct MenuSet;
struct UiAssets;

inline constexpr platform::Color MENU_TEXT_COLOUR{0.199f, 0.043f, 0.043f, 1.0f};
inline constexpr platform::Color MENU_HIGHLIGHT_COLOUR{0.5137255f, 0.10980392f, 0.07058824f, 1.0f};

// The rows of an image holding alpha of 128 or more, as fractions of its height.
struct TextBand {
    float top = 0.0f;
    float bottom = 1.0f;
    bool operator==(const TextBand&) const = default;
};

enum class TextJustify : std::uint8_t { Leading, Centred, Trailing };

struct WidgetTextStyle {
    std::string horizontal = "center";
    std::string vertical = "center";
    std::string font;
    float x = 0.0f;
    float y = 0.0f;
    platform::Color colour = MENU_TEXT_COLOUR;
    float scale = 1.0f;
    float spacing = 0.0f;
    float angle = 0.0f;  // radians, as the text drawing turns
    bool centre_in_band = false;
    bool fixed_left = false;
    bool operator==(const WidgetTextStyle&) const = default;
};

WidgetTextStyle widget_text_style(const MenuWidget& widget);
TextJustify justify_word(std::string_view word);
const BitmapFont& style_font(const UiAssets& assets, std::string_view font_name);

// Where the text goes: the box (x, top, w, h) and the size it is drawn at.
struct PlacedText {
    platform::Rect box;
    float size = 0.0f;
    glm::vec2 pivot{0.0f, 0.0f};
};
PlacedText place_widget_text(const MenuRect& rect, float measured_width, float font_size,
                             const WidgetTextStyle& style, TextBand band);

void draw_widget_text(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& transform, const MenuRect& rect,
                      std::string_view image, std::string_view text, const WidgetTextStyle& style, bool highlight);
void draw_widget(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& transform, const MenuWidget& widget,
                 std::string_view text, bool highlight);

struct CreditsMetrics {
    float line_height = 0.0f;
    float pitch = 1.0f;
    std::size_t visible = 1;
};
CreditsMetrics credits_line_metrics(const MenuSet& menus);
CreditsMetrics credits_metrics_for(const MenuWidget& area, float font_height);

}  // namespace orr
