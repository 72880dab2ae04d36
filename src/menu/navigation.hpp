// Opening a page, going back one page, closing the menu and stepping one
// settings row, on the open menu's state in the menu set.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "audio/settings.hpp"
#include "menu/menu_kinds.hpp"
#include "preferences/preferences.hpp"

namespace orr {

struct MenuSet;

// `now` is the shell's clock; `pointer` the pointer's current position.
void open_menu_page(MenuSet& menus, MenuPage page, const Preferences& preferences,
                    const audio::AudioSettings& audio, double now, glm::vec2 pointer);
// The parent page of `kind`; none for a page without one.
std::optional<MenuPageKind> parent_page(MenuPageKind kind, bool without_game);
// Resume (the menu closed) or none (it stays open).
std::optional<MenuResult> menu_back(MenuSet& menus, MenuPage page, const Preferences& preferences,
                                    const audio::AudioSettings& audio, double now, glm::vec2 pointer);
void close_menu(MenuSet& menus);
void adjust_setting(MenuSet& menus, MenuPageKind page, std::uint64_t row, float step);

}  // namespace orr
