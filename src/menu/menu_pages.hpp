// The item list of each page kind, built from the menu set.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "menu/menu_items.hpp"
#include "menu/menu_kinds.hpp"

namespace orr {

struct MenuSet;

inline constexpr std::size_t BINDING_ROWS_PER_PAGE = 8;
inline constexpr std::size_t PAD_ROW_FIRST = 38;

// The console command each binding row stands for; empty for none.
extern const std::array<std::string_view, 38> BINDING_COMMANDS;
// The console variables of the rows of Video, Audio and Game.
std::span<const std::string_view> settings_page_variables(MenuPageKind page);

std::vector<MenuItem> build_menu_page(const MenuSet& menus, MenuPage page);

// The first widget of class "FakkBindList" of the menu controls.
const MenuWidget& binding_list_widget(const MenuSet& menus);
std::size_t binding_page_count(bool pad_view);

}  // namespace orr
