// The page kinds of the front-end and pause menus, the actions their items
// carry, and the results with which a run of the menu hands control back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orr {

enum class MenuPageKind : std::uint8_t {
    Main = 0,
    Settings = 1,
    Video = 2,
    Audio = 3,
    Game = 4,
    Controls = 5,
    LoadSave = 6,
    NewGame = 7,
    Quit = 8,
    Credits = 9,
    ConfirmNew = 10,
    ConfirmLoad = 11,
    ConfirmSave = 12,
};
// The page kind that stands for a closed menu.
inline constexpr std::uint8_t NO_MENU_PAGE = 255;

struct MenuPage {
    MenuPageKind kind = MenuPageKind::Main;
    std::uint8_t argument = 0;
    bool operator==(const MenuPage&) const = default;
};

// The menu script a page is drawn over ("main", "controls", ...).
std::string_view page_menu_name(MenuPageKind kind);
// The "groupid" of a settings page's widgets; empty for the other pages.
std::string_view page_group_name(MenuPageKind kind);
// "Main", "Settings", ..., "ConfirmLoad(2)".
std::string page_label(MenuPage page);

enum class MenuActionKind : std::uint8_t {
    OpenPage = 0,
    Back = 1,
    Close = 2,
    Setting = 3,
    Apply = 4,
    Restore = 5,
    ResetBindings = 6,
    CreditsStep = 7,
    BindingPageStep = 8,
    None = 9,
    SelectSlot = 10,
    Save = 11,
    Load = 12,
};

// Fields a kind does not use stay 0.
struct MenuAction {
    MenuActionKind kind = MenuActionKind::None;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::int32_t step = 0;
    std::uint64_t index = 0;
    bool operator==(const MenuAction&) const = default;

    static MenuAction open_page(MenuPageKind page, std::uint8_t argument = 0) {
        return {MenuActionKind::OpenPage, static_cast<std::uint8_t>(page), argument, 0, 0};
    }
    static MenuAction close(std::uint8_t result, std::uint8_t argument = 0) {
        return {MenuActionKind::Close, result, argument, 0, 0};
    }
    static MenuAction setting(std::uint64_t row) { return {MenuActionKind::Setting, 0, 0, 0, row}; }
    static MenuAction stepping(MenuActionKind kind, std::int32_t step) { return {kind, 0, 0, step, 0}; }
    static MenuAction select_slot(std::uint64_t slot) { return {MenuActionKind::SelectSlot, 0, 0, 0, slot}; }
    static MenuAction plain(MenuActionKind kind) { return {kind, 0, 0, 0, 0}; }
};

// What closing the menu asks of the session.
enum class MenuCloseResult : std::uint8_t {
    Resume = 0,
    Coop = 1,
    Chapters = 2,
    Save = 3,
    Load = 4,
    NewGame = 5,
    Quit = 6,
};

struct MenuResult {
    MenuCloseResult result = MenuCloseResult::Resume;
    std::uint8_t argument = 0;
    bool operator==(const MenuResult&) const = default;
};

}  // namespace orr
