#include "viewer/frame.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "campaign/campaign_table.hpp"
#include "character/vitals.hpp"
#include "core/error_format.hpp"
#include "core/file_io.hpp"
#include "core/std_output.hpp"
#include "platform/shell.hpp"
#include "ui/ui_layout.hpp"
#include "render/camera_portal/portal_views.hpp"
#include "audio/cues.hpp"
#include "audio/update.hpp"
#include "collision/box_trace.hpp"
#include "render/world_draw.hpp"
#include "viewer/free_flight.hpp"
#include "viewer/notices.hpp"
#include "viewer/screen_capture.hpp"
#include "save/drops.hpp"
#include "viewer/session_saves.hpp"
#include "viewer/start/start_up.hpp"
#include "viewer/story_films.hpp"
#include "interaction/world_flags.hpp"
#include "viewer/world_step.hpp"
#include "viewer/story_frame.hpp"
#include "viewer/walking_player.hpp"
#include "viewer/session_particles.hpp"
#include "viewer/session_sound.hpp"

namespace orr {

namespace {

// Menus, pause toggles and focus changes leave no body time or press behind.
void clear_body_step_state(ViewerState& s) { clear_body_step(s.body_step); }

}  // namespace

float clamp_frame_time(float raw) {
    if (!(raw > 0.0f)) return 0.0f;
    return std::min(raw, MAX_FRAME_TIME);
}

float world_time_of(float frame_time, const Stats& stats) {
    const float w = frame_time - stats.powers.stopped;
    return w > 0.0f ? w : 0.0f;
}

std::string visit_key_of(const std::string& map, const std::optional<std::string>& entrance) {
    return format_visit_key(map, entrance);
}

FrameTopOutcome frame_top_until_menu(ViewerState& s) {
    platform::Shell& shell = *s.shell;
    if (frame_profile_enabled()) s.frame_zone_start = ProfileClock::now();
    s.frame_started = true;

    s.focused = shell.focused();
    update_input_devices(s.input, s.preferences, shell, s.focused);

    s.ui_holds_input = s.level_picker_open || s.inventory_open || s.console.open || s.paused;
    s.interface_copy = s.interface_values();

    if (s.input.pad_lost) {
        s.paused = true;
        show_notice(s.hud, std::string(CONTROLLER_DISCONNECTED_NOTICE));
    }
    if (shell.quit_requested()) return FrameTopOutcome::CloseRequested;

    if (s.focused && !s.console.open) {
        const platform::InputState& keys = shell.input();
        if (key_action(s.input, s.preferences, keys, platform::keys::ESCAPE, ActionMode::Pressed) ||
            (s.input.pressed_buttons & PAD_START_BIT) != 0) {
            if (!s.level_picker_open && !s.inventory_open) open_menu_page(s.menus, MENU_MAIN_PAGE, s.preferences);
        } else if (action_pressed(s.input, s.preferences, keys, "F3", ActionMode::Pressed)) {
            s.level_picker_open = false;
            s.inventory_open = false;
            open_menu_page(s.menus, MENU_HELP_PAGE, s.preferences);
        }
    }
    return s.menus.open_page ? FrameTopOutcome::MenuTakesOver : FrameTopOutcome::Play;
}

void frame_top_rest(ViewerState& s) {
    platform::Shell& shell = *s.shell;
    s.raw_frame_time = shell.frame_time();
    s.frame_time = clamp_frame_time(s.raw_frame_time);
    s.world_time = world_time_of(s.frame_time, s.stats);

    if (s.stats.powers.rage > 0.0f) {
        s.running_power = 0;
    } else if (s.stats.powers.tea > 0.0f) {
        s.running_power = 1;
    } else if (s.stats.invisible > 0.0f) {
        s.running_power = 2;
    } else {
        s.running_power.reset();
    }

    s.visit_key = visit_key_of(s.map_name(), s.entrance);

    s.focused = shell.focused();
    if (!s.focused && s.had_focus) {
        s.paused = true;
        clear_body_step_state(s);
        suppress_held_inputs(s.input, shell.input());
    }
    s.had_focus = s.focused;

    s.typed = std::u32string(shell.input().typed());
    s.console_key = s.focused && (key_action(s.input, s.preferences, shell.input(), platform::keys::GRAVE,
                                             ActionMode::Pressed) ||
                                  std::any_of(s.typed.begin(), s.typed.end(), is_console_toggle_character));
    s.console_toggle = s.console_key || s.console.open;

    s.level_switch_pending = false;
    if (s.pending_level_choice) {
        const PendingLevelChoice choice = *s.pending_level_choice;
        s.pending_level_choice.reset();
        s.campaign_finished = false;
        s.level_switch_pending = true;
        // Every choice handed over so far comes from the console or the menus.
        switch_level(s, choice.map_index, choice.entrance, true);
    }
}

Task<MenuOutcome> run_pause_menu_frames(ViewerState& s) {
    platform::Shell& shell = *s.shell;
    suppress_held_inputs(s.input, shell.input());
    release_mouse_look(s.mouse_look, shell);
    s.help_until = 0.0;
    clear_body_step_state(s);
    co_await next_frame();
    Task<MenuAction> menu = run_menu(s.menus, s.preferences, s.input, shell, *s.ui);
    const MenuAction action = co_await menu;
    if (action.kind == MenuActionKind::Quit) co_return MenuOutcome::Quit;
    if (action.kind == MenuActionKind::Resume) s.paused = false;
    clear_body_step_state(s);
    suppress_held_inputs(s.input, shell.input());
    co_await next_frame();
    // The zone spans the menu's frames, not a game frame: it is not sampled.
    s.frame_zone_start.reset();
    s.frame_started = false;
    co_return MenuOutcome::Resumed;
}

void apply_interface_keys(ViewerState& s) {
    platform::Shell& shell = *s.shell;
    if (!s.focused || s.console_toggle) return;
    const platform::InputState& keys = shell.input();
    auto action = [&](std::string_view name) {
        return action_pressed(s.input, s.preferences, keys, name, ActionMode::Pressed);
    };

    if (key_action(s.input, s.preferences, keys, platform::keys::ESCAPE, ActionMode::Pressed) ||
        (s.input.pressed_buttons & (PAD_START_BIT | pad_button_bit("B"))) != 0) {
        if (s.inventory_open) {
            s.inventory_open = false;
        } else if (s.level_picker_open) {
            s.level_picker_open = false;
        }
    }
    if (action("Tab")) {
        s.level_picker_open = !s.level_picker_open;
        s.inventory_open = false;
        s.help_until = 0.0;
    }
    if (action("I")) {
        s.inventory_open = !s.inventory_open;
        s.level_picker_open = false;
        s.help_until = 0.0;
        clear_body_step_state(s);
    }
    if (action("M")) {
        s.sound.muted = !s.sound.muted;
        if (Result<void> saved = audio::save_audio_settings(s.sound.settings()); !saved) {
            s.warning_line = fmt::format("Could not save sound settings: {}", saved.error());
        }
    }
    if (action("H") || action("F1")) {
        if (!s.level_picker_open && !s.inventory_open) {
            const double now = shell.clock();
            s.help_until = s.help_until > now ? 0.0 : now + HELP_SHOWN_SECONDS;
        }
    }
    if (action("F2")) s.fullbright = !s.fullbright;
    if (action("V") && !s.level_picker_open && !s.inventory_open) s.third_person = !s.third_person;
    if (action("P")) {
        s.paused = !s.paused;
        clear_body_step_state(s);
    } else if (s.paused && !s.level_picker_open && !s.inventory_open &&
               (action("Mouse 1") || (s.input.pressed_buttons & pad_button_bit("A")) != 0)) {
        const glm::vec2 at = keys.mouse_position();
        const glm::uvec2 size = shell.screen_size();
        if (at.x >= 0.0f && at.y >= 0.0f && at.x < static_cast<float>(size.x) && at.y < static_cast<float>(size.y)) {
            s.paused = false;
            clear_body_step_state(s);
        }
    }
}

void update_held_state_and_mouse_look(ViewerState& s) {
    s.mouse_look.sensitivity = s.preferences.sensitivity;
    s.mouse_look.invert_pitch = s.preferences.invert_mouse;
    // Held while the world is busy: a scene has the camera, not the mouse.
    s.held = s.session_world && interaction::world_is_busy(s.session_world->interaction);
    // The camera leads while she is free.
    if (!s.held) s.body_yaw = s.view_yaw;
    const bool grab = s.focused && !s.paused && !s.level_picker_open && !s.inventory_open && !s.console.open &&
                      !s.held && s.stats.alive();
    update_mouse_look(s.mouse_look, *s.shell, grab, s.view_yaw, s.view_pitch);
}

void close_frame_zone(ViewerState& s) {
    s.frame_started = false;
    if (!s.frame_zone_start) return;
    const double ms = elapsed_milliseconds(*s.frame_zone_start, ProfileClock::now());
    s.frame_zone_start.reset();
    profile_zone(FRAME_CPU_ZONE, ms);
}

std::optional<std::string> screenshot_path(std::string_view map, std::uint64_t frame_count) {
    if (!is_plain_file_name(map)) return std::nullopt;
    return fmt::format("{}/{}-{}.png", SCREENSHOT_FOLDER, map, frame_count);
}

platform::Camera3d scene_camera(const SpawnPoint& spawn, float yaw, float pitch) {
    platform::Camera3d camera;
    camera.position = spawn.position;
    const Vec3 look{std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch)};
    camera.target = camera.position + look;
    camera.up = {0.0f, 0.0f, 1.0f};
    camera.fovy = SCENE_FIELD_OF_VIEW;
    camera.near_plane = SCENE_NEAR_PLANE;
    camera.far_plane = SCENE_FAR_PLANE;
    return camera;
}

std::vector<EntityTransform> resting_transforms(const RenderWorld& world) {
    std::vector<EntityTransform> transforms;
    for (const WorldBatch& batch : world.batches) {
        if (!batch.entity_id || find_entity_transform(transforms, *batch.entity_id)) continue;
        transforms.push_back({*batch.entity_id, Vec3(0.0f), QUAT_IDENTITY});
    }
    return transforms;
}

// The frame's sound step: the listener stands at the eye, facing the view.
void update_frame_sound(ViewerState& s) {
    const platform::Camera3d& camera = s.view_camera;
    const Vec3 direction = camera.target - camera.position;
    audio::SoundFrame frame;
    frame.frame_time = s.raw_frame_time;
    frame.game_step = s.world_time;
    frame.listener = camera.position;
    frame.yaw = std::atan2(direction.y, direction.x);
    frame.paused = s.console_toggle || s.level_picker_open || s.paused || s.inventory_open || !s.focused;
    frame.dialogue_paused = !s.play_active();
    if (s.session_world) {
        const CollisionWorld& world = s.session_world->render.collision;
        audio::play_queued_sounds(s.sound, s.pack, world, frame.listener, point_contents(world, frame.listener) != 0,
                                  s.raw_frame_time);
    }
    audio::update_sound_manager(s.sound, frame);
}

Result<FrameOutcome> frame_end(ViewerState& s) {
    platform::Shell& shell = *s.shell;
    if (!s.play_active()) s.frame_zone_start.reset();
    close_frame_zone(s);
    // What no step took this frame is dropped: the guide is not built yet.
    s.console_requests = ConsoleRequests{};
    ++s.frame_count;

    if (key_action(s.input, s.preferences, shell.input(), platform::keys::F12, ActionMode::Pressed)) {
        // A screenshot that cannot be written must not end the game and lose it.
        const std::optional<std::string> path = screenshot_path(s.map_name(), s.frame_count);
        Result<void> written = path ? orr::capture_screenshot_png(shell.gpu(), *path)
                                    : Result<void>(Error("The map name cannot name a file"));
        if (!written) {
            report_line(StdStream::Err, fmt::format("Screenshot failed: {:#}\n", written.error()));
            show_notice(s.hud, std::string(SCREENSHOT_FAILED_NOTICE));
        }
    }

    if (s.options.frames && s.frame_count >= *s.options.frames) {
        TRY(write_frame_profile(s.map_name()));
        if (s.options.capture) TRY(orr::capture_screenshot_png(shell.gpu(), *s.options.capture));
        return FrameOutcome::EndSession;
    }

    if (s.interface_values() != s.interface_copy) suppress_held_inputs(s.input, shell.input());
    return FrameOutcome::Continue;
}

Result<void> run_game_update(ViewerState& s) {
    using U = GameUpdateStep;
    for (U step : {U::SchoolItemMirror, U::DuchessScene}) s.trace(step);
    s.trace(U::CheckpointSaves);
    run_checkpoint_saves(s);
    s.trace(U::CampaignEnd);
    s.trace(U::PendingLevelChange);
    TRY(carry_out_level_change(s));
    s.trace(U::Particles);
    const bool particles = !s.paused && !s.level_picker_open && !s.inventory_open && !s.console_toggle &&
                           s.focused && s.stats.alive();
    if (particles && s.session_world)
        step_map_particles(*s.session_world, s.frame_time, s.world_time, s.view_camera.position);
    s.trace(U::CinematicCameraRelease);
    s.trace(U::ViewDirection);
    s.trace(U::GameStepGate);
    if (s.play_active()) {
        s.progress_to_keep = true;
        tick_stats(s.stats, s.frame_time);
        // The world's interaction step moves the sky's fog fade on.
        if (s.session_world) advance_sky_fade(s.session_world->sky, s.world_time);
        // No NPCs leave drops yet and no collector takes them: the visit's
        // saved drops age.
        if (s.session_world) {
            save::refresh_visit_drops(s.stats, s.visit_key, s.world_time, {}, {}, s.session_world->render.collision,
                                      nullptr);
        }
    }
    for (U step : {U::ScenesAgainstWeapons, U::HubActors, U::WorldCreatures, U::LevelEffectsAndPool, U::Npcs,
                   U::TalkGesture, U::SpeechAmplitude, U::DialogueFacing, U::VillageCinemaActors, U::NpcOutcome,
                   U::CombatTargets, U::PlayerCharacter}) {
        s.trace(step);
    }
    if (s.play_active()) {
        update_player_character(s);
        update_visible_ropes(s);
    }
    for (U step : {U::PlayerHits, U::IceWalls, U::Pickups, U::FrameSounds}) s.trace(step);
    if (s.play_active()) {
        // Outcomes, hits and pickups feed their sounds here once they are built.
        queue_game_update_sounds(s.sound, GameUpdateSounds{});
        hand_over_player_sounds(s);
    }
    return {};
}

Task<Result<FrameOutcome>> run_game_frame(ViewerState& s) {
    for (;;) {
        s.trace(FrameStep::FrameTop);
        const FrameTopOutcome top = frame_top_until_menu(s);
        if (top == FrameTopOutcome::CloseRequested) co_return FrameOutcome::EndSession;
        if (top == FrameTopOutcome::Play) break;
        s.trace(FrameStep::PauseMenu);
        Task<MenuOutcome> menu = run_pause_menu_frames(s);
        const MenuOutcome outcome = co_await menu;
        if (outcome == MenuOutcome::Quit) co_return FrameOutcome::EndSession;
    }
    frame_top_rest(s);
    if (s.pending_film) {
        // The pause menu's New Game: the opening film, then the village at the new game's difficulty.
        const Difficulty difficulty = *s.pending_film;
        s.pending_film.reset();
        Task<FilmAnswer> film = play_opening_film(s);
        if (co_await film == FilmAnswer::EndSession) co_return FrameOutcome::EndSession;
        const auto village = std::find(s.map_list.begin(), s.map_list.end(), VILLAGE_MAP);
        if (village != s.map_list.end()) {
            s.pending_level_choice = PendingLevelChoice{static_cast<std::size_t>(village - s.map_list.begin()), {}};
            s.options.difficulty = difficulty;
            s.free_flight = false;
            s.level_switch_pending = true;
        }
    }

    // Steps whose subsystems are not built yet keep their place in the order.
    s.trace(FrameStep::SaveKeys);
    read_save_keys(s);
    s.trace(FrameStep::Console);
    // A frame that ended early (a load or a retry) left its requests behind.
    s.console_requests = ConsoleRequests{};
    if (run_console_step(s)) co_return FrameOutcome::EndSession;
    s.trace(FrameStep::QuickLoad);
    Result<bool> loaded = run_quick_load(s);
    if (!loaded) co_return loaded.error();
    if (*loaded) {
        s.trace(FrameStep::WaitForNextFrame);
        co_await next_frame();
        co_return FrameOutcome::Continue;
    }
    s.trace(FrameStep::InterfaceKeys);
    apply_interface_keys(s);
    s.trace(FrameStep::HeldStateAndMouseLook);
    update_held_state_and_mouse_look(s);
    s.trace(FrameStep::NoticeCountDown);
    count_down_notice(s.hud.notice, s.frame_time);
    s.trace(FrameStep::ToySelection);
    s.trace(FrameStep::RetryAndRecovery);
    Result<bool> retried = run_retry_and_recovery(s);
    if (!retried) co_return retried.error();
    if (*retried) {
        s.trace(FrameStep::WaitForNextFrame);
        co_await next_frame();
        co_return FrameOutcome::Continue;
    }
    s.trace(FrameStep::WalkingPlayer);
    run_free_flight(s);
    Result<std::optional<WorldPathStart>> world = step_world_interactions(s);
    if (!world) co_return world.error();
    const Player before_step = s.player;
    if (!*world || (*world)->body_moves) {
        run_walking_player(s);
    } else {
        clear_body_step(s.body_step);
    }
    s.player_step = player_step_sounds(before_step, s.player);
    update_session_recovery_trail(s);
    if (*world) step_triggered_movers(s, (*world)->feet);
    s.trace(FrameStep::LevelPicker);
    s.trace(FrameStep::CheshireGuide);
    s.trace(FrameStep::Story);
    run_story_block(s);
    s.trace(FrameStep::SecondSchool);
    s.trace(FrameStep::GameUpdate);
    if (Result<void> updated = run_game_update(s); !updated) co_return updated.error();
    s.trace(FrameStep::FrameView);
    s.view_camera = frame_camera(s);
    update_frame_sound(s);
    s.trace(FrameStep::SceneDraw);
    draw_scene(s);
    s.trace(FrameStep::Overlay);
    draw_overlay(s);
    s.trace(FrameStep::EndOfFrameSaves);
    run_end_of_frame_saves(s);
    s.trace(FrameStep::FrameEnd);
    Result<FrameOutcome> end = frame_end(s);
    if (s.hooks.on_frame_end) s.hooks.on_frame_end(s);
    if (!end) co_return end.error();
    if (*end == FrameOutcome::EndSession) co_return FrameOutcome::EndSession;
    s.trace(FrameStep::WaitForNextFrame);
    co_await next_frame();
    co_return FrameOutcome::Continue;
}

Result<void> run_end_sequence(ViewerState& s) {
    if (s.frame_zone_start) close_frame_zone(s);
    save_at_session_end(s);
    report_line(StdStream::Out, fmt::format("World interactions: {} uses, {} exit/teleport contacts\n",
                                            s.counters.world_uses, s.counters.world_contacts));
    report_line(StdStream::Out, fmt::format("NPC greetings: {}\n", s.counters.npc_greetings));
    report_line(StdStream::Out, fmt::format("Weapon actions: {} emitted, {} impacts\n", s.counters.weapon_actions,
                                            s.counters.weapon_impacts));
    report_line(StdStream::Out, fmt::format("Viewer closed cleanly. Data folder: {}\n", s.pack.root.string()));
    return audio::finish_audio_output(s.sound);
}

}  // namespace orr
