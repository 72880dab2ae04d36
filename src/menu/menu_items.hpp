// The items of a menu page: what is drawn where, and what choosing it does.
// Most are made from the pack's widgets; a few are the menu's own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "menu/menu_kinds.hpp"
#include "menu/menu_script.hpp"
#include "menu/text_style.hpp"

namespace orr {

struct MenuSet;

struct MenuItem {
    std::string title;
    std::string image;
    std::string hover_image;
    std::optional<WidgetTextStyle> text_style;
    // A scripted settings row: its label widget and the control widget.
    std::optional<std::pair<MenuWidget, MenuWidget>> linked;
    MenuAction action;
    MenuRect rect;
    bool operator==(const MenuItem&) const = default;
};

inline constexpr MenuRect BUILT_IN_BACK_RECT{0.0f, 456.0f, 80.0f, 24.0f};

MenuItem make_menu_item(const MenuWidget& widget, MenuAction action);
MenuItem title_only_item(std::string title, MenuAction action, MenuRect rect);
// A widget of the menu by name, of class "Button" unless `any_class`.
std::optional<MenuItem> main_menu_button(const MenuSet& menus, std::string_view menu, std::string_view name,
                                         MenuAction action, bool any_class = false);
MenuItem back_button_item(const MenuSet& menus, MenuPageKind page);
MenuItem apply_button_item(std::string title, MenuRect rect, MenuAction action);
std::vector<MenuItem> load_slot_items(const MenuSet& menus, std::size_t first, std::size_t end);
std::optional<MenuItem> difficulty_item(const MenuSet& menus, const MenuWidget& widget);
std::optional<MenuItem> quit_page_item(const MenuWidget& widget);
std::optional<MenuItem> settings_row_item(std::span<const MenuWidget> widgets, std::string_view cvar,
                                          std::uint64_t row);
std::string save_button_caption(const MenuSet& menus, std::string_view widget_name, std::string_view fallback);

std::vector<MenuItem> collect_difficulty_buttons(std::span<const MenuWidget> newgame, const MenuSet& menus);
std::vector<MenuItem> collect_quit_buttons(std::span<const MenuWidget> quit);

// Every trailing two-character "\n" removed.
std::string_view strip_trailing_newline_marks(std::string_view text);
// Words split at ASCII white space.
std::vector<std::string_view> split_words(std::string_view text);

}  // namespace orr
