#include "viewer/session_saves.hpp"
#include "viewer/session_menu.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "campaign/campaign_table.hpp"
#include "core/error_format.hpp"
#include "core/std_output.hpp"
#include "interaction/snapshot.hpp"
#include "level/spawn_points.hpp"
#include "platform/shell.hpp"
#include "save/campaign_visit.hpp"
#include "save/saved_levels.hpp"
#include "save/validation.hpp"
#include "viewer/frame.hpp"
#include "viewer/map_rules.hpp"
#include "viewer/notices.hpp"
#include "viewer/session_world.hpp"
#include "viewer/start/start_up.hpp"
#include "viewer/story_frame.hpp"

namespace orr {

namespace {

json::Value empty_object() { return json::Value(json::Object{}); }

// The character's presentation record is not built yet: its least form
// carries the Demon Dice state that every save must hold.
json::Value least_character() {
    json::Object projectiles;
    projectiles.insert("dice", empty_object());
    projectiles.insert("dice_count", json::Value(std::uint64_t{0}));
    json::Object character;
    character.insert("projectiles", json::Value(std::move(projectiles)));
    return json::Value(std::move(character));
}

// A key pressed this frame, read only while the game has the keyboard.
bool pressed(ViewerState& s, std::string_view action) {
    return action_pressed(s.input, s.preferences, s.shell->input(), action, ActionMode::Pressed);
}

std::string current_visit_key(const ViewerState& s) { return format_visit_key(s.map_name(), s.entrance); }

void report_load_failure(ViewerState& s, const Error& error) {
    s.paused = true;
    show_notice(s.hud, fmt::format("Load failed: {:#}", error));
}

}  // namespace

Result<save::SaveStore> open_save_store(const ViewerState& s) {
    const PackIdentity identity = TRY(compute_pack_identity(s.pack));
    return save::SaveStore{s.saves_dir, identity.base, identity.accepted};
}

Game capture_game(const ViewerState& s) {
    Game game;
    game.current = current_visit_key(s);
    game.campaign = s.campaign;
    Level level;
    level.map = s.map_name();
    level.entry = s.entrance;
    if (s.session_world) {
        level.interactions = interaction::snapshot_world(s.session_world->interaction);
        level.environment_clock = static_cast<float>(s.session_world->environment_clock);
    }
    // The NPC roster, the story runtime and the guide are not built yet.
    level.npcs = empty_object();
    level.story = empty_object();
    level.hints = empty_object();
    game.campaign.levels.insert_or_assign(game.current, std::move(level));
    game.stats = s.stats;
    game.player = s.player;
    game.view = View{s.spawn_point.position, s.view_yaw, s.view_pitch, s.third_person, s.free_flight, s.fullbright,
                     false};
    game.character = least_character();
    return game;
}

void store_retry_checkpoint(ViewerState& s, Game game) {
    if (game.stats.alive()) s.retry_checkpoint = std::move(game);
}

Result<Game> take_retry_checkpoint(const ViewerState& s, std::string_view visit_key) {
    if (!s.retry_checkpoint) return Error("No retry checkpoint available");
    if (s.retry_checkpoint->current != visit_key) return Error("Retry checkpoint belongs to another visit");
    if (!s.retry_checkpoint->stats.alive()) return Error("Retry checkpoint is not alive");
    return *s.retry_checkpoint;
}

Result<void> save_session_game(ViewerState& s, save::SaveSlot slot) {
    if (!s.save_store) return Error("No save folder");
    TRY(save::save_game_to_slot(*s.save_store, slot, capture_game(s), session_save_preview(s)));
    store_retry_checkpoint(s, capture_game(s));
    s.progress_to_keep = true;
    return ok();
}

Result<void> restore_game(ViewerState& s, const Game& loaded, bool& ends_session) {
    ends_session = false;
    if (Result<const Level*> found = save::current_saved_level(loaded); !found) {
        ends_session = true;
        return found.error();
    }
    Game game = loaded;
    const save::PreparedLevel prepared = TRY(save::prepare_saved_levels(s.pack, game));
    const Level& level = prepared.level;
    LoadedLevel map = TRY(load_level(s.pack, level.map, game.stats.difficulty));
    SessionWorld world =
        TRY(build_session_world(s.pack, s.shell->gpu(), std::move(map), level.map, level.entry, nullptr, s.options));
    TRY(save::place_saved_player(game, prepared, world.render.map, world.render.collision, world.interaction));
    world.environment_clock = level.environment_clock;
    const auto listed = std::find(s.map_list.begin(), s.map_list.end(), level.map);
    if (listed == s.map_list.end()) {
        ends_session = true;
        return Error("Saved map unavailable");
    }
    s.current_map_index = static_cast<std::size_t>(listed - s.map_list.begin());
    store_retry_checkpoint(s, game);
    s.entrance = level.entry;
    // The old level goes before the new one moves in.
    s.session_world.reset();
    s.session_world = std::move(world);
    s.entity_transforms = resting_transforms(s.session_world->render);
    s.campaign = game.campaign;
    s.stats = game.stats;
    s.options.difficulty = game.stats.difficulty;
    s.player = game.player;
    s.spawn_point.position = game.view.position;
    s.spawn_point.yaw = game.view.yaw;
    s.view_yaw = game.view.yaw;
    s.view_pitch = game.view.pitch;
    s.third_person = game.view.third_person;
    s.free_flight = game.view.flying;
    s.fullbright = game.view.fullbright;
    s.visit_key = current_visit_key(s);
    load_map_sounds(s, level.map);
    // The saved story record is not read back yet: the map's story starts afresh.
    load_map_story(s, level.map);
    s.level_picker_open = false;
    s.inventory_open = false;
    s.console.open = false;
    s.help_until = 0.0;
    suppress_held_inputs(s.input, s.shell->input());
    s.warning_line.clear();
    s.progress_to_keep = true;
    s.campaign_finished = false;
    return ok();
}

Result<void> load_at_start(ViewerState& s, save::SaveSlot slot) {
    const save::LoadedSave loaded = TRY(save::load_save_slot(*s.save_store, slot));
    bool ends_session = false;
    if (Result<void> restored = restore_game(s, loaded.game, ends_session); !restored) {
        if (ends_session) return restored.error();
        s.paused = true;
        s.warning_line = fmt::format("Could not restore save: {:#}", restored.error());
        return ok();
    }
    s.paused = true;
    const std::string_view notice = loaded.from_backup ? PREVIOUS_SAVE_RESTORED_NOTICE : GAME_RESTORED_NOTICE;
    show_notice(s.hud, std::string(notice));
    report_line(StdStream::Out, fmt::format("{}\n", notice));
    return ok();
}

void probe_saves_at_start(ViewerState& s) {
    if (!s.save_store) return;
    for (save::SaveSlot slot : {save::SaveSlot::Slot1, save::SaveSlot::Slot2, save::SaveSlot::Slot3,
                                save::SaveSlot::Slot4, save::SaveSlot::Quick, save::SaveSlot::Auto}) {
        if (save::load_save_slot(*s.save_store, slot)) return;
    }
    for (save::SaveSlot slot : {save::SaveSlot::Quick, save::SaveSlot::Auto}) {
        for (bool backup : {false, true}) {
            std::error_code ec;
            if (std::filesystem::exists(save::save_path_for_slot(s.save_store->folder, slot, backup), ec)) {
                show_notice(s.hud, std::string(UNREADABLE_SAVE_NOTICE));
                return;
            }
        }
    }
}

void read_save_keys(ViewerState& s) {
    if (!s.focused || s.console.open) return;
    if (pressed(s, "F5")) s.quick_save_requested = true;
    if (pressed(s, "F9")) s.quick_load_slot = save::SaveSlot::Quick;
}

Result<bool> run_quick_load(ViewerState& s) {
    if (!s.quick_load_slot) return false;
    const save::SaveSlot slot = *s.quick_load_slot;
    s.quick_load_slot.reset();
    // The rest of the frame is skipped, and a quick save asked for with it dropped.
    s.quick_save_requested = false;
    s.autosave_requested = false;
    if (!s.saves_allowed || !s.save_store) {
        show_notice(s.hud, std::string(SAVE_LOAD_UNAVAILABLE_NOTICE));
        return true;
    }
    Result<save::LoadedSave> loaded = save::load_save_slot(*s.save_store, slot);
    if (!loaded) {
        report_load_failure(s, loaded.error());
        return true;
    }
    bool ends_session = false;
    if (Result<void> restored = restore_game(s, loaded->game, ends_session); !restored) {
        if (ends_session) return restored.error();
        report_load_failure(s, restored.error());
        return true;
    }
    s.paused = true;
    show_notice(s.hud, std::string(loaded->from_backup ? PREVIOUS_SAVE_RESTORED_NOTICE : GAME_RESTORED_NOTICE));
    return true;
}

Result<bool> run_death_retry(ViewerState& s) {
    if (!s.saves_allowed || s.stats.alive()) return false;
    if (!s.focused || s.console.open || s.level_picker_open || s.inventory_open) return false;
    const bool request = pressed(s, "Enter") || pressed(s, "R") || (s.input.pressed_buttons & pad_button_bit("A")) != 0;
    if (!request) return false;
    auto failed = [&](const Error& error) {
        s.paused = true;
        show_notice(s.hud, fmt::format("Could not restore checkpoint: {:#}", error));
        report_line(StdStream::Err, fmt::format("Death retry failed: {:#}\n", error));
        return true;
    };
    Result<Game> checkpoint = take_retry_checkpoint(s, current_visit_key(s));
    if (!checkpoint) return failed(checkpoint.error());
    bool ends_session = false;
    if (Result<void> restored = restore_game(s, *checkpoint, ends_session); !restored) {
        if (ends_session) return restored.error();
        return failed(restored.error());
    }
    s.paused = false;
    show_notice(s.hud, std::string(CHECKPOINT_RESTORED_NOTICE));
    report_line(StdStream::Out, fmt::format("Death retry: restored complete checkpoint for {}\n", s.map_name()));
    return true;
}

void run_end_of_frame_saves(ViewerState& s) {
    const bool quick = s.quick_save_requested;
    const bool automatic = s.autosave_requested;
    s.quick_save_requested = false;
    s.autosave_requested = false;
    if (!quick && !automatic) return;
    const bool refused = !s.saves_allowed || !s.save_store || !s.stats.alive();
    if (refused) {
        // An automatic save is dropped without a word.
        if (quick) {
            show_notice(s.hud, std::string(!s.saves_allowed || !s.save_store ? SAVING_UNAVAILABLE_NOTICE
                                                                             : RETRY_BEFORE_SAVING_NOTICE));
        }
        return;
    }
    if (Result<void> saved = save_session_game(s, quick ? save::SaveSlot::Quick : save::SaveSlot::Auto); !saved) {
        show_notice(s.hud, fmt::format("Save failed: {:#}", saved.error()));
        return;
    }
    show_notice(s.hud, std::string(quick ? QUICK_SAVED_NOTICE : PROGRESS_SAVED_NOTICE));
}

Result<void> change_visit(ViewerState& s, const std::string& map, const std::optional<std::string>& entrance) {
    const auto listed = std::find(s.map_list.begin(), s.map_list.end(), map);
    if (listed == s.map_list.end()) return Error("Map not found");
    Game departing = capture_game(s);
    Level leaving = std::move(departing.campaign.levels.at(departing.current));
    std::optional<Level> saved = save::arrival_level(s.campaign, map, entrance);
    // The visit is entered by the entrance asked for, whatever the saved one.
    if (saved) saved->entry = entrance;
    LoadedLevel loaded = TRY(load_level(s.pack, map, s.stats.difficulty));
    SessionWorld world =
        TRY(build_session_world(s.pack, s.shell->gpu(), std::move(loaded), map, entrance, nullptr, s.options));
    if (saved) {
        TRY(save::restore_saved_level(world.interaction, world.render.map, *saved));
        world.environment_clock = saved->environment_clock;
    } else {
        TRY(save::check_saved_entrance(world.render.map.entities, entrance));
    }
    const SpawnPoint spawn = resolve_spawn_point(
        world.render.map, entrance ? std::optional<std::string_view>(*entrance) : std::nullopt, map_spawn_rules());

    save::store_departing_level(s.campaign, std::move(leaving));
    save::note_visit_start(s.stats, map, entrance, false);
    s.current_map_index = static_cast<std::size_t>(listed - s.map_list.begin());
    s.entrance = entrance;
    s.session_world.reset();
    s.session_world = std::move(world);
    s.entity_transforms = resting_transforms(s.session_world->render);
    s.spawn_point = spawn;
    s.view_yaw = spawn.yaw;
    s.view_pitch = 0.0f;
    s.visit_key = current_visit_key(s);
    load_map_sounds(s, map);
    load_map_story(s, map);
    store_retry_checkpoint(s, capture_game(s));
    if (!s.options.frames) s.autosave_requested = true;
    return ok();
}

void save_at_session_end(ViewerState& s) {
    if (!s.saves_allowed || !s.save_store || !s.progress_to_keep || !s.stats.alive() || s.options.frames ||
        s.campaign_finished) {
        return;
    }
    if (Result<void> saved = save_session_game(s, save::SaveSlot::Auto); !saved) {
        report_line(StdStream::Err, fmt::format("Automatic save failed: {:#}\n", saved.error()));
    }
}

}  // namespace orr
