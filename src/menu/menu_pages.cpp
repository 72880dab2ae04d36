#include "menu/menu_pages.hpp"

#include <algorithm>

#include "menu/menu_set.hpp"
#include "preferences/preferences.hpp"

namespace orr {

const std::array<std::string_view, 38> BINDING_COMMANDS{
    "+forward",     "+back",        "+moveleft",    "+moveright",   "+moveup",       "+use",
    "+speed",       "cheshire",     "+movedown",    "+attackright", "+attackleft",   "prevweapon",
    "nextweapon",   "+cameralook",  "",             "",             "",              "pause",
    "",             "",             "savegame quicksave", "loadgame quicksave", "", "",
    "+left",        "+right",       "",             "",             "use knife",     "use cards",
    "use mallet",   "use jackbomb", "use icewand",  "use jacks",    "use demondice", "use eyestaff",
    "use blunderbuss", "use watch"};

namespace {

constexpr std::array<std::string_view, 2> VIDEO_VARIABLES{"r_mode", "r_fullscreen"};
constexpr std::array<std::string_view, 2> AUDIO_VARIABLES{"s_musicvolume", "s_volume"};
constexpr std::array<std::string_view, 5> GAME_VARIABLES{"sensitivity", "m_invert_pitch", "cg_cameradist", "cl_run",
                                                         "ui_subtitles"};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The first Button of menu controls in `group` (any group when empty) whose command holds `command`.
const MenuWidget* controls_button(const MenuSet& menus, std::optional<std::string_view> group,
                                  std::string_view command) {
    for (const MenuWidget& widget : menus.menu("controls")) {
        if (widget.class_name != "Button") continue;
        if (group && widget_value(widget, "groupid") != *group) continue;
        if (contains(widget_value(widget, "stuffcommand"), command)) return &widget;
    }
    return nullptr;
}

void add_apply_restore(const MenuSet& menus, std::string_view group, std::vector<MenuItem>& items) {
    if (const MenuWidget* apply = controls_button(menus, group, "ui_setcvars"))
        items.push_back(make_menu_item(*apply, MenuAction::plain(MenuActionKind::Apply)));
    if (const MenuWidget* restore = controls_button(menus, group, "ui_restorecvars"))
        items.push_back(make_menu_item(*restore, MenuAction::plain(MenuActionKind::Restore)));
}

void add_settings_rows(const MenuSet& menus, std::span<const std::string_view> variables,
                       std::vector<MenuItem>& items) {
    const std::vector<MenuWidget>& controls = menus.menu("controls");
    for (std::size_t row = 0; row < variables.size(); ++row)
        if (auto item = settings_row_item(controls, variables[row], row)) items.push_back(std::move(*item));
}

void controls_page(const MenuSet& menus, std::vector<MenuItem>& items) {
    const MenuRect frame = binding_list_widget(menus).rect;
    const float x = frame.x, y = frame.y, w = frame.w, h = frame.h;
    items.push_back(title_only_item(menus.pad_view ? "Controller" : "Keyboard / Mouse",
                                    MenuAction::plain(MenuActionKind::None), {x, y, w, 28.0f}));
    const float r = std::max((h - 100.0f) * 0.125f, 1.0f);
    const float y0 = y + 36.0f;
    const std::size_t p = menus.binding_page;
    for (std::size_t k = 0; k < BINDING_ROWS_PER_PAGE; ++k) {
        const std::size_t row = BINDING_ROWS_PER_PAGE * p + k;
        if (row >= BINDING_COUNT) break;
        items.push_back(title_only_item(std::string(ACTIONS[row].label), MenuAction::setting(row),
                                        {x, y0 + static_cast<float>(k) * r, w, r}));
    }
    if (menus.pad_view && p == 5) {
        items.push_back(title_only_item("Look Sensitivity", MenuAction::setting(38), {x, y0, w, 2.0f * r}));
        items.push_back(title_only_item("Invert Look", MenuAction::setting(39), {x, y0 + 2.0f * r, w, 2.0f * r}));
        items.push_back(title_only_item("Stick Deadzone", MenuAction::setting(40), {x, y0 + 4.0f * r, w, 2.0f * r}));
    }
    const float b = (w - 45.0f) * 0.5f;
    items.push_back(apply_button_item("Previous", {x, y + h - 64.0f, b, 32.0f},
                                      MenuAction::stepping(MenuActionKind::BindingPageStep, -1)));
    items.push_back(apply_button_item("Next", {x + w - b, y + h - 64.0f, b, 32.0f},
                                      MenuAction::stepping(MenuActionKind::BindingPageStep, 1)));
    items.push_back(apply_button_item("Reset", {x + 0.25f * w, y + h - 32.0f, 0.5f * w, 32.0f},
                                      MenuAction::plain(MenuActionKind::ResetBindings)));
    add_apply_restore(menus, "group_game", items);
}

void restyle_dialogs(const MenuSet& menus, std::vector<MenuItem>& items) {
    if (const MenuWidget* look = controls_button(menus, std::nullopt, "ui_setcvars")) {
        for (MenuItem& item : items) {
            if (item.text_style) continue;
            item.text_style = widget_text_style(*look);
            item.image = std::string(widget_image(*look));
            item.hover_image = std::string(widget_value(*look, "hovershader"));
        }
    }
    auto quit_title = [&](std::string_view hover) -> std::string_view {
        for (const MenuWidget& widget : menus.menu("quit"))
            if (widget_value(widget, "hovershader") == hover) return widget_value(widget, "title");
        return {};
    };
    for (MenuItem& item : items) {
        const std::string_view hover = item.title == "No" ? "ui/quit/no_glow" : item.title == "Yes" ? "ui/quit/yes_glow" : "";
        if (hover.empty()) continue;
        if (const std::string_view title = quit_title(hover); !title.empty()) item.title = std::string(title);
    }
}

void restyle_settings(const MenuSet& menus, MenuPageKind page, std::vector<MenuItem>& items) {
    const std::string_view group = page_group_name(page);
    for (MenuItem& item : items) {
        std::string_view command;
        switch (item.action.kind) {
            case MenuActionKind::Back: command = "popmenu"; break;
            case MenuActionKind::Apply: command = "ui_setcvars"; break;
            case MenuActionKind::Restore: command = "ui_restorecvars"; break;
            case MenuActionKind::ResetBindings: command = "exec default.cfg"; break;
            default: break;
        }
        if (command.empty()) continue;
        const MenuWidget* button = controls_button(menus, group, command);
        if (!button) button = controls_button(menus, std::nullopt, command);
        if (!button) continue;
        const MenuRect kept = item.rect;
        item = make_menu_item(*button, item.action);
        if (page == MenuPageKind::Controls && item.action.kind != MenuActionKind::Back) item.rect = kept;
    }
    if (page != MenuPageKind::Controls) return;
    for (MenuItem& item : items) {
        if (item.action.kind != MenuActionKind::Setting || item.action.index >= BINDING_COUNT) continue;
        const std::string_view command = BINDING_COMMANDS[item.action.index];
        if (command.empty()) continue;
        if (const auto found = menus.binding_names.find(command); found != menus.binding_names.end())
            item.title = found->second;
    }
}

}  // namespace

std::span<const std::string_view> settings_page_variables(MenuPageKind page) {
    switch (page) {
        case MenuPageKind::Video: return VIDEO_VARIABLES;
        case MenuPageKind::Audio: return AUDIO_VARIABLES;
        case MenuPageKind::Game: return GAME_VARIABLES;
        default: return {};
    }
}

const MenuWidget& binding_list_widget(const MenuSet& menus) {
    static const MenuWidget EMPTY{};
    for (const MenuWidget& widget : menus.menu("controls"))
        if (widget.class_name == "FakkBindList") return widget;
    return EMPTY;
}

std::size_t binding_page_count(bool pad_view) { return pad_view ? 6 : 5; }

std::vector<MenuItem> build_menu_page(const MenuSet& menus, MenuPage page) {
    std::vector<MenuItem> items;
    auto push = [&](std::optional<MenuItem> item) {
        if (item) items.push_back(std::move(*item));
    };
    switch (page.kind) {
        case MenuPageKind::Main: {
            push(main_menu_button(menus, "main", "newgame", MenuAction::open_page(MenuPageKind::NewGame)));
            push(main_menu_button(menus, "main", "loadgame", MenuAction::open_page(MenuPageKind::LoadSave)));
            push(main_menu_button(menus, "main", "settings", MenuAction::open_page(MenuPageKind::Settings)));
            push(main_menu_button(menus, "main", "quit", MenuAction::open_page(MenuPageKind::Quit)));
            if (!menus.without_game()) push(main_menu_button(menus, "main", "backtogame", MenuAction::close(0)));
            items.push_back(apply_button_item("Co-op", {18.0f, 410.0f, 150.0f, 36.0f}, MenuAction::close(1)));
            break;
        }
        case MenuPageKind::Settings: {
            items.push_back(back_button_item(menus, page.kind));
            static constexpr std::array<std::pair<std::string_view, MenuPageKind>, 4> GROUPS{{
                {"group_video", MenuPageKind::Video},
                {"group_audio", MenuPageKind::Audio},
                {"group_control", MenuPageKind::Controls},
                {"group_game", MenuPageKind::Game},
            }};
            for (const MenuWidget& widget : menus.menu("controls")) {
                const std::string_view command = widget_value(widget, "stuffcommand");
                if (widget.class_name != "Button" || widget_value(widget, "groupid") != "group_main" ||
                    !contains(command, "activategroup")) {
                    continue;
                }
                for (const auto& [group, kind] : GROUPS) {
                    if (contains(command, group)) {
                        items.push_back(make_menu_item(widget, MenuAction::open_page(kind)));
                        break;
                    }
                }
            }
            break;
        }
        case MenuPageKind::Video:
        case MenuPageKind::Audio:
        case MenuPageKind::Game: {
            add_settings_rows(menus, settings_page_variables(page.kind), items);
            if (page.kind == MenuPageKind::Audio)
                items.push_back(title_only_item("Mute", MenuAction::setting(2), {68.0f, 298.0f, 220.0f, 24.0f}));
            add_apply_restore(menus, page_group_name(page.kind), items);
            break;
        }
        case MenuPageKind::Controls: controls_page(menus, items); break;
        case MenuPageKind::LoadSave: {
            items = load_slot_items(menus, 0, DISPLAY_SLOT_COUNT);
            // The pages need these two items whatever the widget's class.
            push(main_menu_button(menus, "loadsave", "LoadingButton", MenuAction::plain(MenuActionKind::Load), true));
            if (!menus.front_end)
                push(main_menu_button(menus, "loadsave", "SaveButton", MenuAction::plain(MenuActionKind::Save), true));
            items.push_back(back_button_item(menus, page.kind));
            break;
        }
        case MenuPageKind::NewGame:
            items = collect_difficulty_buttons(menus.menu("newgame"), menus);
            items.push_back(back_button_item(menus, page.kind));
            break;
        case MenuPageKind::Quit: items = collect_quit_buttons(menus.menu("quit")); break;
        case MenuPageKind::Credits:
            items.push_back(back_button_item(menus, page.kind));
            items.push_back(apply_button_item("Previous", {320.0f, 410.0f, 100.0f, 35.0f},
                                              MenuAction::stepping(MenuActionKind::CreditsStep, -1)));
            items.push_back(apply_button_item("Next", {430.0f, 410.0f, 100.0f, 35.0f},
                                              MenuAction::stepping(MenuActionKind::CreditsStep, 1)));
            break;
        case MenuPageKind::ConfirmNew:
        case MenuPageKind::ConfirmLoad:
        case MenuPageKind::ConfirmSave: {
            const std::uint8_t result = page.kind == MenuPageKind::ConfirmNew    ? 5
                                        : page.kind == MenuPageKind::ConfirmLoad ? 4
                                                                                 : 3;
            items.push_back(apply_button_item("Yes", {205.0f, 264.0f, 100.0f, 35.0f},
                                              MenuAction::close(result, page.argument)));
            items.push_back(apply_button_item("No", {335.0f, 264.0f, 100.0f, 35.0f},
                                              MenuAction::plain(MenuActionKind::Back)));
            break;
        }
    }
    const auto kind = static_cast<std::uint8_t>(page.kind);
    if (kind >= 9 && kind <= 12) restyle_dialogs(menus, items);
    if (kind >= 1 && kind <= 5) restyle_settings(menus, page.kind, items);
    return items;
}

}  // namespace orr
