#include "menu/menu_kinds.hpp"

#include <string>

#include <fmt/format.h>

namespace orr {

namespace {
struct PageInfo {
    std::string_view label;
    std::string_view menu;
    std::string_view group;
};
constexpr std::array<PageInfo, 13> PAGES{{
    {"Main", "main", ""},
    {"Settings", "controls", "group_main"},
    {"Video", "controls", "group_video"},
    {"Audio", "controls", "group_audio"},
    {"Game", "controls", "group_game"},
    {"Controls", "controls", "group_control"},
    {"LoadSave", "loadsave", ""},
    {"NewGame", "newgame", ""},
    {"Quit", "quit", ""},
    {"Credits", "credits", ""},
    {"ConfirmNew", "newgame", ""},
    {"ConfirmLoad", "loadsave", ""},
    {"ConfirmSave", "loadsave", ""},
}};
const PageInfo& info(MenuPageKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return PAGES[i < PAGES.size() ? i : 0];
}
}  // namespace

std::string_view page_menu_name(MenuPageKind kind) { return info(kind).menu; }
std::string_view page_group_name(MenuPageKind kind) { return info(kind).group; }

std::string page_label(MenuPage page) {
    const std::string_view label = info(page.kind).label;
    if (page.kind >= MenuPageKind::ConfirmNew) return fmt::format("{}({})", label, page.argument);
    return std::string(label);
}

}  // namespace orr
