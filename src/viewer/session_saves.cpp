#include "viewer/session_saves.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "campaign/campaign_table.hpp"
#include "character/frame_update.hpp"
#include "cinematic/hub_cinematics.hpp"
#include "core/error_format.hpp"
#include "core/float.hpp"
#include "core/std_output.hpp"
#include "core/vector_text.hpp"
#include "interaction/level_controller.hpp"
#include "interaction/world_flags.hpp"
#include "interaction/snapshot.hpp"
#include "level/spawn_points.hpp"
#include "platform/shell.hpp"
#include "save/campaign_visit.hpp"
#include "save/continue_choice.hpp"
#include "save/recovery.hpp"
#include "save/saved_levels.hpp"
#include "save/validation.hpp"
#include "story/story_loader.hpp"
#include "story/story_snapshot.hpp"
#include "viewer/frame.hpp"
#include "viewer/map_rules.hpp"
#include "viewer/notices.hpp"
#include "viewer/session_world.hpp"
#include "viewer/start/start_up.hpp"
#include "viewer/story_frame.hpp"
#include "viewer/walking_player.hpp"

namespace orr {

namespace {

json::Value empty_object() { return json::Value(json::Object{}); }

// The parts of the live character that taking over a saved presentation
// writes, kept so that a refused one leaves her as she was.
struct CharacterParts {
    PowerPose power_pose;
    FootOffsets foot_offsets;
    WeaponViewModel view_model;
    WeaponState weapons;
    ActingState acting;
    Animator animator;
    float facing = 0.0f;
    float face_time = 0.0f;
    std::array<Transform, 3> anchors{};
    ViewModelBob viewmodel;
};

CharacterParts keep_character_parts(const PlayerModel& m) {
    return CharacterParts{m.power_pose, m.foot_offsets, m.view_model, m.weapons,   m.acting,
                          m.animator,   m.facing,       m.face_time,  m.anchors, m.viewmodel};
}

void put_back_character_parts(PlayerModel& m, CharacterParts kept) {
    m.power_pose = std::move(kept.power_pose);
    m.foot_offsets = kept.foot_offsets;
    m.view_model = std::move(kept.view_model);
    m.weapons = std::move(kept.weapons);
    m.acting = std::move(kept.acting);
    m.animator = std::move(kept.animator);
    m.facing = kept.facing;
    m.face_time = kept.face_time;
    m.anchors = kept.anchors;
    m.viewmodel = kept.viewmodel;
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
    level.story = story::snapshot_story_state(s.story);
    // The NPC roster and the guide are not built yet.
    level.npcs = empty_object();
    level.hints = empty_object();
    game.campaign.levels.insert_or_assign(game.current, std::move(level));
    game.stats = s.stats;
    game.player = s.player;
    game.view = View{s.spawn_point.position, s.view_yaw, s.view_pitch, s.third_person, s.free_flight, s.fullbright,
                     s.fall_grace};
    game.recovery = s.recovery;
    if (s.player_model) game.character = capture_zurod_presentation(*s.player_model);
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

Result<void> save_session_game(ViewerState& s, save::SaveSlot slot,
                               const std::optional<std::vector<std::uint8_t>>& preview) {
    if (!s.save_store) return Error("No save folder");
    TRY(save::save_game_to_slot(*s.save_store, slot, capture_game(s), preview));
    store_retry_checkpoint(s, capture_game(s));
    s.progress_to_keep = true;
    return ok();
}

Result<story::StoryRuntime> saved_story(ViewerState& s, const Level& level) {
    story::StoryRuntime story = story::load_story_script(level.map, s.pack);
    // The guide's hints are not built yet: a saved hint finds none.
    TRY(story::load_saved_story_state(story, level.story, story::CheshireHintCatalogue{}));
    return story;
}

Result<void> apply_saved_character(PlayerModel& model, const Presentation& character) {
    CharacterParts kept = keep_character_parts(model);
    if (Result<void> applied = apply_zurod_presentation(model, character); !applied) {
        put_back_character_parts(model, std::move(kept));
        return applied;
    }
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
    story::StoryRuntime story = TRY(saved_story(s, level));
    // The character is taken over last: a refused one leaves her and the
    // running game as they were.
    if (s.player_model) TRY(apply_saved_character(*s.player_model, game.character));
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
    s.body_yaw = game.view.yaw;
    s.view_pitch = game.view.pitch;
    s.third_person = game.view.third_person;
    s.free_flight = game.view.flying;
    s.fullbright = game.view.fullbright;
    s.fall_grace = game.view.spawn_landing;
    s.recovery = game.recovery;
    s.skip_scene.reset();
    s.skip_hold = 0.0f;
    s.skip_armed = false;
    clear_body_step(s.body_step);
    s.follow_camera = FollowCamera{};
    reset_visible_ropes(s);
    s.visit_key = current_visit_key(s);
    load_map_sounds(s, level.map);
    s.story = std::move(story);
    s.skip_request = false;
    s.level_picker_open = false;
    s.inventory_open = false;
    s.console.open = false;
    s.help_until = 0.0;
    suppress_held_inputs(s.input, s.shell->input());
    release_mouse_look(s.mouse_look, *s.shell);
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
    // A game that loads is only a probe: it is dropped.
    if (save::load_first_readable_save(*s.save_store)) return;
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

namespace {

// The keys of the retry group are read only while nothing else has them.
bool retry_keys_readable(const ViewerState& s) {
    return s.focused && !s.console.open && !s.level_picker_open && !s.inventory_open;
}

Result<bool> retry_from_checkpoint(ViewerState& s) {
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

}  // namespace

Result<bool> run_retry_and_recovery(ViewerState& s) {
    TRY(run_scene_skip(s));
    const bool keys = retry_keys_readable(s);
    const bool dead = !s.stats.alive();
    const bool retry_key =
        keys && (pressed(s, "Enter") || (dead && (s.input.pressed_buttons & pad_button_bit("A")) != 0));
    const bool footing_key = keys && !s.paused && pressed(s, "R");
    const bool restart = (keys && pressed(s, "Home")) || s.console_requests.restart;
    s.console_requests.restart = false;
    if (dead) {
        if (!retry_key && !footing_key && !restart) return false;
        if (s.saves_allowed) return retry_from_checkpoint(s);
        // A staged preview revives the player by a recovery instead.
        run_recovery(s, restart);
        return false;
    }
    if (footing_key || restart) run_recovery(s, restart);
    return false;
}

Result<void> run_scene_skip(ViewerState& s) {
    if (!s.session_world) return ok();
    interaction::World& world = s.session_world->interaction;
    std::optional<std::string> scene = cinematic::active_cinematic_thread_name(world);
    const bool held = s.focused && !s.console.open &&
                      (action_pressed(s.input, s.preferences, s.shell->input(), "Enter", ActionMode::Held) ||
                       (s.input.held_buttons & pad_button_bit("A")) != 0);
    const bool may_skip = s.play_active();
    if (!scene || scene != s.skip_scene || !may_skip) {
        s.skip_scene = std::move(scene);
        s.skip_hold = 0.0f;
        s.skip_armed = !held && may_skip;
        return ok();
    }
    if (!held) {
        s.skip_armed = true;
        s.skip_hold = 0.0f;
        return ok();
    }
    if (!s.skip_armed) return ok();
    s.skip_hold += std::clamp(s.frame_time, 0.0f, SCENE_SKIP_STEP);
    if (s.skip_hold < SCENE_SKIP_HOLD) return ok();
    const std::string skipped_scene = *s.skip_scene;
    s.skip_scene.reset();
    s.skip_hold = 0.0f;
    s.skip_armed = false;
    const bool skipped = TRY(cinematic::skip_active_cinematic(world, s.session_world->render.collision, s.player,
                                                              s.session_world->render.map, s.story));
    if (!skipped) return ok();
    if (s.story.current && s.story.current->name == skipped_scene) audio::stop_dialogue_voice(s.sound);
    s.spawn_point.position = s.player.feet + Vec3(0.0f, 0.0f, EYE_HEIGHT);
    s.view_yaw = s.body_yaw;
    s.view_pitch = 0.0f;
    clear_body_step(s.body_step);
    save::clear_recovery_trail(s.recovery);
    s.fall_grace = true;
    suppress_held_inputs(s.input, s.shell->input());
    show_notice(s.hud, std::string(SCENE_SKIPPED_NOTICE));
    return ok();
}

void run_recovery(ViewerState& s, bool from_entrance) {
    if (!s.session_world) return;
    interaction::World& world = s.session_world->interaction;
    // The hub areas that also lock her (the Duchess, the schools) and the
    // controllers' own refusal are not in the world yet: a busy world locks.
    if (interaction::world_is_busy(world)) {
        show_notice(s.hud, std::string(SCENE_PLAYING_NOTICE));
        return;
    }
    const BspMap& map = s.session_world->render.map;
    const SpawnPoint start = resolve_spawn_point(
        map, s.entrance ? std::optional<std::string_view>(*s.entrance) : std::nullopt, map_spawn_rules());
    interaction::Pose entrance{start.position, start.yaw};
    interaction::call_every(world.controllers,
                            [&](interaction::LevelController& c) { entrance = c.adjust_spawn(entrance); });
    if (from_entrance) save::clear_recovery_trail(s.recovery);
    std::optional<save::RecoveryPlacement> placement = save::find_recovery_placement(
        s.recovery, s.session_world->render.collision, world, s.player.feet, entrance.position, entrance.yaw);
    if (!placement) {
        show_notice(s.hud, std::string(ENTRANCE_OBSTRUCTED_NOTICE));
        return;
    }
    s.player = std::move(placement->player);
    s.spawn_point = SpawnPoint{s.player.feet + Vec3(0.0f, 0.0f, EYE_HEIGHT), placement->yaw};
    s.view_yaw = placement->yaw;
    s.body_yaw = placement->yaw;
    s.view_pitch = 0.0f;
    s.free_flight = false;
    s.paused = false;
    s.stats.powers.rage = 0.0f;
    s.stats.powers.tea = 0.0f;
    s.stats.powers.stopped = 0.0f;
    s.stats.invisible = 0.0f;
    s.stats.sanity = 100.0f;
    s.stats.will = 100.0f;
    s.stats.regen_delay = 0.0f;
    story::interrupt_dialogue(s.story, s.sound);
    replace_walking_player(s);
    s.warning_line.clear();
    suppress_held_inputs(s.input, s.shell->input());
    show_notice(s.hud,
                std::string(placement->nearby ? RESTORED_TO_FOOTING_NOTICE : RESTORED_AT_ENTRANCE_NOTICE));
    report_line(StdStream::Out, fmt::format("Recovery: feet={}, nearby={}, sanity={}\n", vec3_plain_text(s.player.feet),
                                            placement->nearby, shortest_fixed_text(s.stats.sanity)));
}

void update_session_recovery_trail(ViewerState& s) {
    if (!s.session_world || !s.play_active() || s.player.script_motion != 0) return;
    save::update_recovery_trail(s.recovery, s.session_world->render.collision, s.session_world->interaction, s.player,
                                s.view_yaw);
}

void run_checkpoint_saves(ViewerState& s) {
    if (!s.saves_allowed || !s.save_store || !s.session_world || !s.play_active()) return;
    interaction::ControllerList& controllers = s.session_world->interaction.controllers;
    bool pending = false;
    interaction::call_every(controllers,
                            [&](interaction::LevelController& c) { pending = pending || c.wants_checkpoint(); });
    if (!pending) return;
    const Game game = capture_game(s);
    Result<void> saved = save::save_game_to_slot(save::finale_checkpoint_store(*s.save_store), save::SaveSlot::Auto,
                                                 game);
    if (saved) saved = save::save_game_to_slot(*s.save_store, save::SaveSlot::Auto, game);
    if (!saved) {
        show_notice(s.hud, fmt::format("Checkpoint save failed: {:#}", saved.error()));
        return;
    }
    interaction::call_every(controllers, [](interaction::LevelController& c) { c.clear_checkpoint_request(); });
    store_retry_checkpoint(s, capture_game(s));
    s.progress_to_keep = true;
    show_notice(s.hud, std::string(CHECKPOINT_SAVED_NOTICE));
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
    std::optional<story::StoryRuntime> story;
    if (saved) {
        TRY(save::restore_saved_level(world.interaction, world.render.map, *saved));
        world.environment_clock = saved->environment_clock;
        story = TRY(saved_story(s, *saved));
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
    // She arrives standing at the entrance, so the visit's retry checkpoint holds her there.
    s.player = fresh_player_body(spawn.position - Vec3(0.0f, 0.0f, EYE_HEIGHT));
    s.free_flight = false;
    s.body_yaw = spawn.yaw;
    replace_walking_player(s);
    s.recovery = Recovery{};
    s.visit_key = current_visit_key(s);
    load_map_sounds(s, map);
    if (story) {
        s.story = std::move(*story);
        s.skip_request = false;
    } else {
        load_map_story(s, map);
    }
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
