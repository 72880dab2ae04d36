#include "viewer/start/start_up.hpp"

#include "viewer/session_saves.hpp"

#include <algorithm>
#include <cstdlib>

#include <fmt/core.h>

#include "core/error_format.hpp"
#include "core/std_output.hpp"
#include "audio/world/level_sounds.hpp"
#include "character/clip_alias.hpp"
#include "level/spawn_points.hpp"
#include "platform/shell.hpp"
#include "ui/ui_layout.hpp"
#include "menu/navigation.hpp"
#include "viewer/frame.hpp"
#include "viewer/map_rules.hpp"
#include "viewer/notices.hpp"
#include "viewer/session_menu.hpp"
#include "chapters/level_list.hpp"
#include "viewer/story_films.hpp"
#include "viewer/world_step.hpp"
#include "viewer/story_frame.hpp"
#include "viewer/walking_player.hpp"

namespace orr {

namespace {

Error not_built(std::string_view what) { return Error(std::string(what) + " is not built yet"); }

Result<SessionWorld> enter_visit(ViewerState& s, const std::string& map, const std::optional<std::string>& entry) {
    LoadedLevel level = TRY(load_level(s.pack, map, s.options.difficulty));
    return build_session_world(s.pack, s.shell->gpu(), std::move(level), map, entry, nullptr, s.options);
}

}  // namespace

void load_map_sounds(ViewerState& s, std::string_view map) {
    std::vector<std::string> clips;
    for (std::string_view clip : audio::PLAYER_SOUND_CLIPS) clips.emplace_back(player_clip_alias(clip));
    const std::vector<MapEntity>& entities = s.session_world->render.map.entities;
    audio::load_level_sounds(s.sound, s.pack, audio::LevelSoundRequest{map, entities, clips});
}

bool staged_preview(const LaunchOptions& o) {
    return o.npc_preview || o.combat_preview || o.larva_preview || o.weapon_preview || o.hud_preview ||
           o.shelf_preview || o.start_at.has_value() || o.story_preview.has_value();
}

void draw_loading_frame(ViewerState& s) {
    platform::Shell& shell = *s.shell;
    draw_pause_screen(s.menus, shell, *s.ui);
    const glm::uvec2 size = shell.screen_size();
    const glm::vec2 screen{static_cast<float>(size.x), static_cast<float>(size.y)};
    draw_loading_caption(shell.gpu(), screen, *s.ui, LOADING_CAPTION, screen.y - 70.0f);
}

Task<Result<StartOutcome>> start_session(ViewerState& s) {
    platform::Shell& shell = *s.shell;
    const LaunchOptions& o = s.options;
    shell.prevent_quit();

    if (o.coop) co_return not_built("The co-op session");
    Result<std::shared_ptr<const UiAssets>> ui = load_ui_assets_if_present(shell.gpu(), s.pack);
    if (!ui) co_return ui.error();
    s.ui = std::move(*ui);
    if (o.frames && std::getenv(std::string(PRESENTATION_CHECK_ENV).c_str())) {
        co_return not_built("The presentation check");
    }
    Result<std::optional<MenuSet>> menus = build_menu_set_if_present(s.pack, shell.gpu());
    if (!menus) co_return menus.error();
    s.menus = *menus ? std::move(**menus) : MenuSet{};
    s.preferences = load_preferences();
    s.input = InputState{};
    apply_window_preferences(s.preferences, shell);

    draw_loading_frame(s);
    co_await next_frame();

    s.saves_allowed = !staged_preview(o);
    s.saves_dir = o.saves_dir;
    s.saves_dir_given = o.saves_given;
    s.map_list = list_map_names(s.pack);
    s.sound = audio::start_audio_output(o.no_audio, o.audio_capture);
    s.start_from_village = o.new_game && o.map == VILLAGE_MAP;

    if (o.load && !s.saves_allowed) co_return Error("Save loading is unavailable in a staged preview");
    if (s.saves_allowed) {
        Result<save::SaveStore> store = open_save_store(s);
        if (!store) co_return store.error();
        s.save_store = std::move(*store);
    }
    // Without a map, a new game, a game to load or a frame limit the front end chooses.
    if (front_end_wanted(s)) {
        Task<FrontEndOutcome> front = run_front_end(s);
        if (co_await front == FrontEndOutcome::Quit) co_return StartOutcome::Finished;
        s.start_from_village = o.new_game && o.map == VILLAGE_MAP;
    }

    close_menu(s.menus);
    s.menus.notice.clear();

    draw_loading_frame(s);
    co_await next_frame();

    s.chapter_entries.clear();
    for (const LevelListEntry& entry : build_level_list(s.map_list))
        s.chapter_entries.push_back({s.map_list[entry.map_index], entry.map_index, entry.start_spot});
    const auto found = std::find(s.map_list.begin(), s.map_list.end(), o.map);
    if (found == s.map_list.end()) co_return Error("Map not found");
    s.current_map_index = static_cast<std::size_t>(found - s.map_list.begin());

    s.entrance = o.entry;
    Result<SessionWorld> world = enter_visit(s, o.map, s.entrance);
    if (!world) co_return world.error();
    s.session_world = std::move(*world);
    load_map_sounds(s, o.map);
    if (s.entrance && !has_player_start(s.session_world->render.map, *s.entrance)) {
        co_return Error(fmt::format("Unknown entrance '{}' in map '{}'", *s.entrance, o.map));
    }
    enter_map_story(s, o.map);
    s.entity_transforms = resting_transforms(s.session_world->render);
    s.console = new_console();
    s.stats = visit_start_stats(o, o.map, s.entrance);
    report_line(StdStream::Out, fmt::format("Level loadout {}: {}\n", o.map, describe_level_loadout(s.stats)));
    Result<HudAssets> hud = load_hud_assets(s.pack, shell.gpu());
    if (!hud) co_return hud.error();
    s.hud = std::move(*hud);

    s.spawn_point = resolve_spawn_point(s.session_world->render.map, s.entrance, map_spawn_rules());
    if (o.start_at) s.spawn_point.position = Vec3(o.start_at->x, o.start_at->y, o.start_at->z + 48.0f);
    s.view_yaw = s.spawn_point.yaw;
    s.view_pitch = 0.0f;
    if (Result<void> spawned = spawn_walking_player(s); !spawned) co_return spawned.error();
    s.pending_level_change.reset();
    place_moving_models(s);

    s.third_person = true;
    s.paused = false;
    s.level_picker_open = false;
    s.inventory_open = false;
    s.fullbright = false;
    s.pending_level_choice.reset();
    s.pending_film.reset();
    s.warning_line.clear();
    s.had_focus = true;
    release_mouse_look(s.mouse_look, shell);
    s.campaign_finished = false;
    s.progress_to_keep = true;
    store_retry_checkpoint(s, capture_game(s));
    if (o.load) {
        Result<void> loaded = load_at_start(s, static_cast<save::SaveSlot>(*o.load));
        if (!loaded) co_return loaded.error();
        s.progress_to_keep = false;
    } else if (s.saves_allowed && !o.new_game) {
        probe_saves_at_start(s);
    }

    if (s.saves_allowed && s.start_from_village && !o.frames) {
        Task<FilmAnswer> film = play_opening_film(s);
        if (co_await film == FilmAnswer::EndSession) co_return StartOutcome::Finished;
    }
    co_return StartOutcome::FirstFrame;
}

}  // namespace orr
