#include "viewer/session_menu.hpp"

#include <algorithm>
#include <variant>

#include <fmt/format.h>

#include "audio/settings.hpp"
#include "coop/coop_menu.hpp"
#include "core/error_format.hpp"
#include "core/std_output.hpp"
#include "menu/chapters/chapter_chooser.hpp"
#include "menu/navigation.hpp"
#include "menu/save_screen/save_screen.hpp"
#include "platform/shell.hpp"
#include "save_preview/preview_encode.hpp"
#include "viewer/notices.hpp"
#include "viewer/session_saves.hpp"
#include "viewer/start/start_up.hpp"

namespace orr {

namespace {

constexpr std::array<std::string_view, 6> SLOT_LABELS{"Quick save", "Automatic save", "Slot 1",
                                                      "Slot 2",     "Slot 3",         "Slot 4"};

std::size_t map_index_of(const ViewerState& s, std::string_view map) {
    const auto found = std::find(s.map_list.begin(), s.map_list.end(), map);
    return found == s.map_list.end() ? 0 : static_cast<std::size_t>(found - s.map_list.begin());
}

Task<ChapterChoice> run_chooser(ViewerState& s, std::size_t map_index, std::optional<std::string> entrance) {
    ChapterChooserInput in;
    in.menus = &s.menus;
    in.map_names = s.map_list;
    in.difficulty = &s.options.difficulty;
    in.preferences = &s.preferences;
    in.input = &s.input;
    in.shell = s.shell;
    in.map_index = map_index;
    in.entrance = std::move(entrance);
    Task<ChapterChoice> chooser = choose_chapter(std::move(in));
    co_return co_await chooser;
}

Task<bool> run_coop_stand_in(ViewerState& s, bool solo_game) {
    Task<void> coop = run_coop_menu({s.options.map, s.entrance, static_cast<std::uint8_t>(s.options.difficulty),
                                     solo_game});
    co_await coop;
    if (s.shell->quit_requested()) co_return false;
    open_session_menu(s, {MenuPageKind::Main, 0});
    s.menus.notice = std::string(COOP_NOT_BUILT_STATUS);
    co_return true;
}

void save_from_menu(ViewerState& s, std::uint8_t slot) {
    if (!s.saves_allowed) {
        s.menus.notice = std::string(SAVING_UNAVAILABLE_NOTICE);
    } else if (!s.stats.alive()) {
        s.menus.notice = std::string(RETRY_BEFORE_SAVING);
    } else if (Result<void> saved = save_session_game(s, static_cast<save::SaveSlot>(slot), session_save_preview(s)); !saved) {
        s.menus.notice = fmt::format("Save failed: {:#}", saved.error());
    } else {
        s.menus.notice = fmt::format(fmt::runtime(GAME_SAVED_IN), SLOT_LABELS[slot % 6]);
    }
}

// False when the session must end.
bool load_from_menu(ViewerState& s, std::uint8_t slot) {
    if (!s.saves_allowed || !s.save_store) {
        s.menus.notice = std::string(LOADING_UNAVAILABLE);
        return true;
    }
    Result<save::LoadedSave> loaded = save::load_save_slot(*s.save_store, static_cast<save::SaveSlot>(slot));
    if (!loaded) {
        s.menus.notice = fmt::format("Load failed: {:#}", loaded.error());
        return true;
    }
    bool ends_session = false;
    if (Result<void> restored = restore_game(s, loaded->game, ends_session); !restored) {
        if (ends_session) {
            report_line(StdStream::Err, fmt::format("Load failed: {:#}\n", restored.error()));
            return false;
        }
        s.menus.notice = fmt::format("Load failed: {:#}", restored.error());
        return true;
    }
    close_menu(s.menus);
    s.paused = true;
    show_notice(s.hud, std::string(GAME_RESTORED_NOTICE));
    return true;
}

void new_game_from_menu(ViewerState& s, std::uint8_t difficulty) {
    if (!s.saves_allowed) {
        open_session_menu(s, {MenuPageKind::Main, 0});
        s.menus.notice = std::string(NEW_GAME_UNAVAILABLE);
        return;
    }
    if (s.stats.alive() && !s.campaign_finished) {
        if (Result<void> kept = save_session_game(s, save::SaveSlot::Auto, session_save_preview(s)); !kept) {
            open_session_menu(s, {MenuPageKind::Main, 0});
            s.menus.notice = fmt::format("Could not preserve the current game: {:#}", kept.error());
            return;
        }
    }
    s.campaign_finished = false;
    s.menus.no_game = false;
    s.pending_film = static_cast<Difficulty>(difficulty & 3);
    s.paused = false;
}

}  // namespace

void open_session_menu(ViewerState& s, MenuPage page) {
    platform::Shell& shell = *s.shell;
    open_menu_page(s.menus, page, s.preferences, s.sound.settings(), shell.clock(), shell.input().mouse_position());
}

MenuServices session_menu_services(ViewerState& s) {
    const save::SaveStore* saves = s.saves_allowed && s.save_store ? &*s.save_store : nullptr;
    return default_menu_services(*s.shell, s.preferences, s.sound, s.input, saves);
}

bool front_end_requested(const LaunchOptions& o) {
    return !o.map_given && !o.new_game && !o.load && !o.frames && !staged_preview(o);
}

bool front_end_wanted(const ViewerState& s) { return !s.menus.menus.empty() && front_end_requested(s.options); }

Task<FrontEndOutcome> run_front_end(ViewerState& s) {
    s.menus.front_end = true;
    open_session_menu(s, {MenuPageKind::Main, 0});
    for (;;) {
        Task<MenuResult> menu = run_menu(s.menus, session_menu_services(s));
        const MenuResult r = co_await menu;
        switch (r.result) {
            case MenuCloseResult::Coop: {
                Task<bool> coop = run_coop_stand_in(s, false);
                if (!co_await coop) co_return FrontEndOutcome::Quit;
                break;
            }
            case MenuCloseResult::Chapters: {
                Task<ChapterChoice> chooser = run_chooser(s, map_index_of(s, VILLAGE_MAP), std::nullopt);
                const ChapterChoice choice = co_await chooser;
                if (std::holds_alternative<ChapterQuit>(choice)) co_return FrontEndOutcome::Quit;
                if (const auto* picked = std::get_if<ChapterPicked>(&choice)) {
                    s.options.map = s.map_list[picked->entry.map_index];
                    s.options.entry = picked->entry.start_spot;
                    s.options.new_game = true;
                    s.menus.front_end = false;
                    close_menu(s.menus);
                    co_return FrontEndOutcome::Start;
                }
                break;
            }
            case MenuCloseResult::Load: {
                Result<save::LoadedSave> loaded =
                    s.save_store ? save::load_save_slot(*s.save_store, static_cast<save::SaveSlot>(r.argument))
                                 : Result<save::LoadedSave>(make_error(std::string(LOADING_UNAVAILABLE)));
                if (!loaded) {
                    s.menus.notice = fmt::format("Load failed: {:#}", loaded.error());
                    break;
                }
                const auto level = loaded->game.campaign.levels.find(loaded->game.current);
                if (level != loaded->game.campaign.levels.end()) s.options.map = level->second.map;
                s.options.load = static_cast<LoadSlot>(r.argument);
                s.menus.front_end = false;
                close_menu(s.menus);
                co_return FrontEndOutcome::Start;
            }
            case MenuCloseResult::NewGame:
                s.options.map = std::string(VILLAGE_MAP);
                s.options.entry.reset();
                s.options.difficulty = static_cast<Difficulty>(r.argument & 3);
                s.options.new_game = true;
                s.menus.front_end = false;
                co_return FrontEndOutcome::Start;
            case MenuCloseResult::Quit: co_return FrontEndOutcome::Quit;
            case MenuCloseResult::Resume:
            case MenuCloseResult::Save: break;  // the front end offers neither
        }
        co_await next_frame();
    }
}

Task<MenuOutcome> run_session_menu(ViewerState& s) {
    s.menus.front_end = false;
    s.menus.no_game = s.campaign_finished;
    Task<MenuResult> menu = run_menu(s.menus, session_menu_services(s));
    const MenuResult r = co_await menu;
    switch (r.result) {
        case MenuCloseResult::Resume: s.paused = false; break;
        case MenuCloseResult::Coop: {
            Task<bool> coop = run_coop_stand_in(s, s.saves_allowed && !s.campaign_finished);
            if (!co_await coop) co_return MenuOutcome::Quit;
            break;
        }
        case MenuCloseResult::Chapters: {
            Task<ChapterChoice> chooser = run_chooser(s, s.current_map_index, s.entrance);
            const ChapterChoice choice = co_await chooser;
            if (std::holds_alternative<ChapterQuit>(choice)) co_return MenuOutcome::Quit;
            if (const auto* picked = std::get_if<ChapterPicked>(&choice)) {
                s.pending_level_choice = PendingLevelChoice{picked->entry.map_index, picked->entry.start_spot};
                close_menu(s.menus);
                s.paused = false;
            }
            break;
        }
        case MenuCloseResult::Save: save_from_menu(s, r.argument); break;
        case MenuCloseResult::Load:
            if (!load_from_menu(s, r.argument)) co_return MenuOutcome::Quit;
            break;
        case MenuCloseResult::NewGame: new_game_from_menu(s, r.argument); break;
        case MenuCloseResult::Quit: co_return MenuOutcome::Quit;
    }
    co_return MenuOutcome::Resumed;
}

std::optional<std::vector<std::uint8_t>> session_save_preview(ViewerState& s) {
    Result<std::optional<std::vector<std::uint8_t>>> made = encode_save_preview(s.shell->gpu(), s.preview_capture);
    if (!made) {
        report_line(StdStream::Err, fmt::format("Save preview failed: {:#}\n", made.error()));
        return std::nullopt;
    }
    return std::move(*made);
}

}  // namespace orr
