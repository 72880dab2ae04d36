#include "menu/chapters/chapter_chooser.hpp"

#include "input/input_state.hpp"
#include "menu/menu_draw.hpp"
#include "menu/menu_flow.hpp"
#include "menu/menu_set.hpp"
#include "platform/shell.hpp"

namespace orr {

std::size_t initial_chapter_row(std::span<const LevelListEntry> entries, std::size_t map_index,
                                const std::optional<std::string>& entrance) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].map_index == map_index && entries[i].start_spot == entrance) return i;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].map_index == map_index) return i;
    return 0;
}

Task<ChapterChoice> choose_chapter(ChapterChooserInput in) {
    platform::Shell& shell = *in.shell;
    MenuSet& menus = *in.menus;
    std::vector<LevelListEntry> entries = build_level_list(in.map_names);
    std::vector<TitledChapter> titled;
    for (const LevelListEntry& entry : entries)
        titled.push_back({entry.label, entry.map_index, entry.start_spot.has_value()});
    title_chapter_entries(menus, titled, in.map_names);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].label = titled[i].title;
    ChaptersState state =
        initial_chapters_state(initial_chapter_row(entries, in.map_index, in.entrance), entries.size());
    ChaptersLabels labels{menus.new_game_labels.back, menus.new_game_labels.difficulties};
    shell.set_cursor_visible(false);
    std::optional<ChapterChoice> decision;
    while (!decision) {
        const bool focused = shell.focused();
        update_input_devices(*in.input, *in.preferences, shell, focused);
        const glm::uvec2 size = shell.screen_size();
        ChaptersInput input{&shell.input(), in.input->pressed_buttons, in.input->nav_fired, focused,
                            {static_cast<float>(size.x), static_cast<float>(size.y)}, shell.clock()};
        const ChaptersAction action = update_chapters_menu(state, input, entries.size(), *in.difficulty).first;
        const platform::InputState& keys = shell.input();
        const std::uint32_t pad = in.input->pressed_buttons;
        if (shell.quit_requested()) {
            decision = ChapterQuit{};
        } else if (focused && (keys.key_pressed(platform::keys::ESCAPE) || (pad & 0x2010) != 0 ||
                               keys.key_pressed(platform::keys::TAB))) {
            decision = ChapterBack{};
        } else if (action == ChaptersAction::Back) {
            decision = ChapterBack{};
        } else if (!entries.empty() && ((focused && (keys.key_pressed(platform::keys::ENTER) || (pad & 0x1000) != 0)) ||
                                        action == ChaptersAction::Begin)) {
            decision = ChapterPicked{entries[state.selected]};
        }
        if (decision) break;
        draw_menu_screen(shell.gpu(), menus, {MenuPageKind::Main, 0}, {}, {input.window, keys.mouse_position(), shell.clock()});
        if (menus.ui) {
            draw_chapters_menu(shell.gpu(), state, *menus.ui, entries, in.map_names, *in.difficulty, input,
                               in.input->pad_active, labels);
            draw_menu_pointer(shell, *menus.ui);
        }
        co_await next_frame();
    }
    suppress_held_inputs(*in.input, shell.input());
    shell.set_cursor_visible(true);
    co_await next_frame();
    co_return *decision;
}

}  // namespace orr
