#include "menu/menu_items.hpp"

#include <algorithm>

#include "assets/tokenizer.hpp"
#include "character/difficulty.hpp"
#include "menu/menu_set.hpp"

namespace orr {

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
}  // namespace

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_space(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string_view strip_trailing_newline_marks(std::string_view text) {
    while (text.ends_with("\\n")) text.remove_suffix(2);
    return text;
}

MenuItem make_menu_item(const MenuWidget& widget, MenuAction action) {
    MenuItem item;
    item.title = std::string(widget_value(widget, "title"));
    item.image = std::string(widget_image(widget));
    item.hover_image = std::string(widget_value(widget, "hovershader"));
    item.text_style = widget_text_style(widget);
    item.action = action;
    item.rect = widget.rect;
    return item;
}

MenuItem title_only_item(std::string title, MenuAction action, MenuRect rect) {
    MenuItem item;
    item.title = std::move(title);
    item.action = action;
    item.rect = rect;
    return item;
}

std::optional<MenuItem> main_menu_button(const MenuSet& menus, std::string_view menu, std::string_view name,
                                         MenuAction action, bool any_class) {
    for (const MenuWidget& widget : menus.menu(menu)) {
        if ((any_class || widget.class_name == "Button") && widget_value(widget, "name") == name)
            return make_menu_item(widget, action);
    }
    return std::nullopt;
}

MenuItem back_button_item(const MenuSet& menus, MenuPageKind page) {
    if (const MenuWidget* back = find_back_button(menus.menu(page_menu_name(page))))
        return make_menu_item(*back, MenuAction::plain(MenuActionKind::Back));
    MenuItem item;
    item.image = "ui/back_button";
    item.hover_image = "ui/back_button_hover";
    item.action = MenuAction::plain(MenuActionKind::Back);
    item.rect = BUILT_IN_BACK_RECT;
    return item;
}

MenuItem apply_button_item(std::string title, MenuRect rect, MenuAction action) {
    MenuItem item = title_only_item(std::move(title), action, rect);
    item.image = "ui/buttons/apply";
    item.hover_image = "ui/buttons/apply_hover";
    return item;
}

std::vector<MenuItem> load_slot_items(const MenuSet& menus, std::size_t first, std::size_t end) {
    std::vector<MenuItem> items;
    for (std::size_t i = first; i < end; ++i) {
        const MenuRect shot = save_widget(menus, "LoadSaveShot" + std::to_string(i + 1)).rect;
        const MenuRect button = save_widget(menus, "LoadButton" + std::to_string(i + 1)).rect;
        items.push_back(title_only_item({}, MenuAction::select_slot(i),
                                        {shot.x, shot.y, shot.w, button.y + button.h - shot.y}));
    }
    return items;
}

std::optional<MenuItem> difficulty_item(const MenuSet& menus, const MenuWidget& widget) {
    std::string command(widget_value(widget, "stuffcommand"));
    std::replace(command.begin(), command.end(), ';', ' ');
    const std::vector<std::string_view> words = split_words(command);
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
        if (words[i] != "seta" || words[i + 1] != "skill") continue;
        Result<Difficulty> difficulty = parse_difficulty(words[i + 2]);
        if (!difficulty) return std::nullopt;
        const auto d = static_cast<std::uint8_t>(*difficulty);
        const MenuAction action = menus.front_end
                                      ? MenuAction::close(static_cast<std::uint8_t>(MenuCloseResult::NewGame), d)
                                      : MenuAction::open_page(MenuPageKind::ConfirmNew, d);
        return make_menu_item(widget, action);
    }
    return std::nullopt;
}

std::optional<MenuItem> quit_page_item(const MenuWidget& widget) {
    const std::string_view command = widget_value(widget, "stuffcommand");
    const std::vector<std::string_view> words = split_words(command);
    if (!words.empty() && words.front() == "quit")
        return make_menu_item(widget, MenuAction::close(static_cast<std::uint8_t>(MenuCloseResult::Quit)));
    if (contains(command, "pushmenu credits")) return make_menu_item(widget, MenuAction::open_page(MenuPageKind::Credits));
    if (contains(command, "popmenu")) return make_menu_item(widget, MenuAction::plain(MenuActionKind::Back));
    return std::nullopt;
}

std::optional<MenuItem> settings_row_item(std::span<const MenuWidget> widgets, std::string_view cvar,
                                          std::uint64_t row) {
    std::size_t w = 0;
    while (w < widgets.size() && widget_value(widgets[w], "linkcvar") != cvar) ++w;
    if (w == widgets.size() || w == 0) return std::nullopt;
    const MenuWidget& control = widgets[w];
    const MenuWidget* label = nullptr;
    for (std::size_t i = w; i-- > 0;) {
        const MenuWidget& candidate = widgets[i];
        if (candidate.class_name == "Label" && widget_value(candidate, "groupid") == widget_value(control, "groupid") &&
            !widget_value(candidate, "title").empty()) {
            label = &candidate;
            break;
        }
    }
    if (!label) return std::nullopt;
    MenuItem item;
    item.title = std::string(widget_value(*label, "title"));
    item.linked = std::make_pair(*label, control);
    item.action = MenuAction::setting(row);
    const MenuRect a = label->rect;
    const MenuRect b = control.rect;
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    item.rect = {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
    return item;
}

std::string save_button_caption(const MenuSet& menus, std::string_view widget_name, std::string_view fallback) {
    Result<std::vector<std::string>> tokens = tokenize(widget_value(save_widget(menus, widget_name), "mouseentercmd"));
    if (!tokens) return std::string(fallback);
    const std::vector<std::string>& t = *tokens;
    for (std::size_t i = 0; i + 3 < t.size(); ++i) {
        if (t[i] == "widgetcommand" && t[i + 1] == "DateTime" && t[i + 2] == "title")
            return std::string(strip_trailing_newline_marks(t[i + 3]));
    }
    return std::string(fallback);
}

std::vector<MenuItem> collect_difficulty_buttons(std::span<const MenuWidget> newgame, const MenuSet& menus) {
    std::vector<MenuItem> items;
    for (const MenuWidget& widget : newgame) {
        if (widget.class_name != "Button" || !contains(widget_value(widget, "stuffcommand"), "seta skill")) continue;
        if (std::optional<MenuItem> item = difficulty_item(menus, widget)) items.push_back(std::move(*item));
    }
    return items;
}

std::vector<MenuItem> collect_quit_buttons(std::span<const MenuWidget> quit) {
    std::vector<MenuItem> items;
    for (const MenuWidget& widget : quit) {
        if (widget.class_name != "Button") continue;
        if (std::optional<MenuItem> item = quit_page_item(widget)) items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace orr
