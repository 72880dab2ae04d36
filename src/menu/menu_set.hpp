// The menu set the session opens over the game: its open page and status
// line, and the menu loop that runs as a sub-task until it decides on an
// action. Until the pack's menu definitions are read, the loop is the pause
// screen alone: it resumes on Escape, P or a click and quits on a close request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/task.hpp"
#include "input/input_state.hpp"
#include "preferences/preferences.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

namespace platform {
class Shell;
}

inline constexpr std::uint8_t MENU_MAIN_PAGE = 0;
inline constexpr std::uint8_t MENU_HELP_PAGE = 3;

struct MenuSet {
    std::optional<std::uint8_t> open_page;
    std::string status_line;
};

enum class MenuActionKind : std::uint8_t {
    Resume = 0,
    Coop = 1,
    ChooseChapter = 2,
    Save = 3,
    Load = 4,
    NewGame = 5,
    Quit = 6,
};

struct MenuAction {
    MenuActionKind kind = MenuActionKind::Resume;
    std::uint8_t parameter = 0;
};

inline MenuSet build_menu_set() { return MenuSet{}; }

void open_menu_page(MenuSet& menus, std::uint8_t page, const Preferences& preferences);
void close_menu(MenuSet& menus);

// Draws the menu screen with the current page (none: the background only).
void update_menu_screen(MenuSet& menus, platform::Shell& shell, const UiAssets& assets);

// Polled once per frame; reads the input itself since the session's frame
// top does not run meanwhile. The menu closes when it returns.
Task<MenuAction> run_menu(MenuSet& menus, const Preferences& preferences, InputState& input, platform::Shell& shell,
                          const UiAssets& assets);

}  // namespace orr
