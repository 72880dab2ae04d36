// Drawing one frame of the front-end or pause menu on the 640 x 480 virtual
// screen: background artwork, the load/save page, dialogs and credits,
// items, settings rows, footer and notice.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "menu/menu_items.hpp"
#include "menu/menu_kinds.hpp"
#include "platform/gpu.hpp"
#include "ui/bitmap_font.hpp"

namespace orr {

struct MenuSet;

inline constexpr float MENU_WIDTH = 640.0f;
inline constexpr float MENU_HEIGHT = 480.0f;
inline constexpr platform::Color MENU_TITLE_COLOUR{51.0f / 255.0f, 11.0f / 255.0f, 11.0f / 255.0f, 1.0f};
inline constexpr platform::Color MENU_TITLE_HIGHLIGHT{131.0f / 255.0f, 28.0f / 255.0f, 18.0f / 255.0f, 1.0f};
inline constexpr platform::Color SLOT_TEXT_COLOUR{0.94f, 0.89f, 0.78f, 1.0f};

// The virtual screen in a window of `window` logical pixels.
TextTransform menu_screen_transform(glm::vec2 window);
glm::vec2 to_menu_point(const TextTransform& screen, glm::vec2 pixel);
bool menu_rect_holds(const MenuRect& rect, glm::vec2 point);
// The first item whose rectangle holds the point.
std::optional<std::size_t> hovered_item(std::span<const MenuItem> items, glm::vec2 point);
// Mouse mode: the hovered item; otherwise the focused one.
std::optional<std::size_t> highlighted_item(const MenuSet& menus, std::span<const MenuItem> items,
                                            std::optional<std::size_t> hovered);

// What one frame is drawn with, besides the menu set.
struct MenuFrameView {
    glm::vec2 window{640.0f, 480.0f};
    glm::vec2 mouse{-10000.0f, -10000.0f};
    double clock = 0.0;
};

void draw_ui_texture(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& screen, std::string_view name,
                     const MenuRect& rect, float alpha);
glm::vec2 slider_indicator_size(const MenuSet& menus, const MenuRect& rect);
void draw_slider(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& screen, const MenuRect& rect,
                 float fraction);
void draw_save_widget_image(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& screen,
                            std::string_view widget, float dx, const MenuRect& view);
void draw_slot_preview(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& screen, std::size_t slot,
                       const MenuRect& rect);

// The cover opening (0 closed, 1 open) and the display slot in view.
struct SlideView {
    float opening = 1.0f;
    std::size_t slot = 0;
};
SlideView slide_view(const MenuSet& menus, double now);

// The value a settings row shows as a slider fraction, or a checkbox's state.
std::optional<float> settings_slider_fraction(const MenuSet& menus, MenuPageKind page, std::uint64_t row);
std::optional<bool> settings_checkbox(const MenuSet& menus, MenuPageKind page, std::uint64_t row);

// The title bar's image on the settings hub (its own, or the focused group's).
std::string_view title_bar_image(const MenuSet& menus, MenuPage page, std::span<const MenuItem> items,
                                 std::optional<std::size_t> highlighted, std::string_view own);

// The footer line of the page, with its rectangle and size; none without.
struct FooterText {
    std::string text;
    MenuRect rect;
    float size = 0.0f;
};
std::optional<FooterText> menu_footer(const MenuSet& menus, MenuPage page, std::size_t item_count);

void draw_menu_screen(platform::Gpu& gpu, const MenuSet& menus, MenuPage page, std::span<const MenuItem> items,
                      const MenuFrameView& view);

}  // namespace orr
