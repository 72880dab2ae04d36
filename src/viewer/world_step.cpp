#include "viewer/world_step.hpp"

#include "viewer/walking_player.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "character/vitals.hpp"
#include "collision/box_trace.hpp"
#include "console/console.hpp"
#include "core/error_format.hpp"
#include "core/rotation.hpp"
#include "core/std_output.hpp"
#include "traversal/spawn_points.hpp"
#include "interaction/doors.hpp"
#include "interaction/interaction_pass.hpp"
#include "interaction/speech.hpp"
#include "interaction/trigger_volumes.hpp"
#include "interaction/use_prompts.hpp"
#include "interaction/world_flags.hpp"
#include "interaction/world_queries.hpp"
#include "level/map_titles.hpp"
#include "platform/shell.hpp"
#include "save/saved_levels.hpp"
#include "viewer/frame.hpp"
#include "viewer/map_rules.hpp"
#include "viewer/notices.hpp"
#include "viewer/session_saves.hpp"
#include "viewer/start/start_up.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/story_frame.hpp"

namespace orr {
namespace {

constexpr Vec3 EYE_RAISE(0.0f, 0.0f, 48.0f);

// What the session does with an outcome of the world: harm, notices,
// dialogues and the exit (for the trigger volumes only while she lives); a
// teleport is the trigger pass's own.
void apply_outcome(ViewerState& s, interaction::InteractionOutcome& outcome, bool exit_needs_life) {
    if (outcome.damage > 0.0f) {
        drain_vital_by_difficulty(s.stats, outcome.damage);
        show_notice(s.hud, std::string(HAZARD_NOTICE));
    }
    if (outcome.message) show_notice(s.hud, *outcome.message);
    // Requested in order; the story's answer is not used.
    for (const std::string& name : outcome.dialogues) story::request_dialogue(s.story, name);
    if (outcome.level_change && (!exit_needs_life || s.stats.alive())) {
        s.pending_level_change = std::move(outcome.level_change);
        ++s.counters.world_contacts;
    }
}

void teleport(ViewerState& s, const interaction::Teleport& to) {
    ++s.counters.world_contacts;
    if (!is_actor_box_clear(s.session_world->render.collision, to.position)) {
        show_notice(s.hud, std::string(TELEPORT_OBSTRUCTED_NOTICE));
        return;
    }
    s.player = fresh_player_body(to.position);
    s.body_yaw = to.yaw;
    s.view_yaw = to.yaw;
    s.spawn_point = {to.position + EYE_RAISE, to.yaw};
    // Placed anew: her presentation, the body step and the camera start over,
    // and the next landing hurts nothing; the footings she left are not hers.
    replace_walking_player(s);
    s.recovery = Recovery{};
    show_notice(s.hud, std::string(TELEPORTED_NOTICE));
}

// A scene let her go this frame: the view turns back to where her body faces.
void release_view_to_body(ViewerState& s) {
    s.view_yaw = s.body_yaw;
    s.view_pitch = 0.0f;
    clear_body_step(s.body_step);
    s.fall_grace = true;
}

// The player of a new visit stands at the spawn point of its entrance; with
// no room there she flies, her feet 48 below it.
void stand_at_spawn(ViewerState& s, bool fly_when_placed) {
    s.spawn_point = resolve_spawn_point(s.session_world->render.map, s.entrance, map_spawn_rules());
    std::optional<Player> body = spawn_player_motion_at(s.session_world->render.collision, s.spawn_point.position);
    s.free_flight = body ? fly_when_placed : true;
    s.player = body ? *body : fresh_player_body(s.spawn_point.position - EYE_RAISE);
    s.view_yaw = s.spawn_point.yaw;
    s.body_yaw = s.spawn_point.yaw;
    s.view_pitch = 0.0f;
}

void take_new_level(ViewerState& s, SessionWorld world, std::size_t map_index,
                    const std::optional<std::string>& entrance) {
    s.session_world = std::move(world);
    s.current_map_index = map_index;
    s.entrance = entrance;
    s.pending_level_change.reset();
    load_map_sounds(s, s.map_name());
    load_map_story(s, s.map_name());
    stand_at_spawn(s, s.options.fly);
    replace_walking_player(s);
    s.recovery = Recovery{};
    place_moving_models(s);
}

Result<SessionWorld> load_visit(ViewerState& s, const std::string& map, const std::optional<std::string>& entrance) {
    LoadedLevel level = TRY(load_level(s.pack, map, s.options.difficulty));
    // A named entrance must be one of the map's starts.
    TRY(save::check_saved_entrance(level.map.entities, entrance));
    return build_session_world(s.pack, s.shell->gpu(), std::move(level), map, entrance, nullptr, s.options);
}

}  // namespace

void place_moving_models(ViewerState& s) {
    if (!s.session_world) return;
    s.entity_transforms = resting_transforms(s.session_world->render);
    std::set<std::uint64_t> placed;
    for (const interaction::ModelPlacement& p : interaction::collect_model_transforms(s.session_world->interaction)) {
        if (!placed.insert(p.model).second) continue;
        for (EntityTransform& t : s.entity_transforms) {
            if (t.id == p.model) t = {p.model, p.transform.translation, p.transform.rotation};
        }
    }
}

Result<std::optional<WorldPathStart>> step_world_interactions(ViewerState& s) {
    if (!s.session_world || !s.play_active()) return std::optional<WorldPathStart>();
    SessionWorld& session = *s.session_world;
    interaction::World& world = session.interaction;
    CollisionWorld& collision = session.render.collision;
    const BspMap& map = session.render.map;
    const Vec3 view = interaction::view_direction(s.view_yaw, s.view_pitch);
    const Vec3 eye = interaction::eye_of(s.player);

    const bool busy = interaction::world_is_busy(world);
    s.use_prompt = busy ? std::nullopt : interaction::current_use_prompt(world, collision, eye, view);
    const bool interact = s.focused && !s.console.open &&
                          action_pressed(s.input, s.preferences, s.shell->input(), "E", ActionMode::Pressed);
    // The story is not in the session yet: it is idle and knows no dialogue.
    const interaction::SpeechStory story;
    std::optional<interaction::SpeechTarget> speech;
    if (!busy) speech = interaction::find_speech_target(world, collision, eye, view, story);
    const UseTargetKind kind = frame_use_target_kind(s);
    interaction::InteractionOutcome spoken;
    if (interact && kind == UseTargetKind::Talk && speech) {
        if (auto repeated = interaction::repeat_authored_speech(world, *speech, story)) spoken = std::move(*repeated);
    }
    const std::uint64_t used_before = world.used;
    interaction::InteractionOutcome outcome = TRY(interaction::update_world_interactions(
        world, s.world_time, map, collision, s.player, view, interact && kind == UseTargetKind::Use));
    s.counters.world_uses += world.used - used_before;
    interaction::append_text_entries(spoken, std::move(outcome));
    apply_outcome(s, spoken, false);

    const bool busy_before_movers = interaction::world_is_busy(world);
    TRY(interaction::update_movers(world, s.world_time, map, collision, s.player));
    const bool busy_after_movers = interaction::world_is_busy(world);
    if (busy_before_movers && !busy_after_movers) release_view_to_body(s);
    const Vec3 feet = s.player.feet;
    interaction::dispatch_controllers(world, s.stats, s.player);
    place_moving_models(s);
    return std::optional<WorldPathStart>(WorldPathStart{feet, !busy_after_movers});
}

void step_triggered_movers(ViewerState& s, Vec3 feet_before) {
    if (!s.session_world) return;
    interaction::World& world = s.session_world->interaction;
    interaction::InteractionOutcome touched =
        interaction::update_trigger_volumes(world, s.frame_time, feet_before, s.player.feet);
    apply_outcome(s, touched, true);
    if (touched.teleport && s.stats.alive()) teleport(s, *touched.teleport);
    interaction::refresh_interaction_flags(world, s.session_world->render.collision);
    place_moving_models(s);
}

Result<void> carry_out_level_change(ViewerState& s) {
    if (!s.pending_level_change || !s.play_active()) return {};
    const interaction::LevelChange change = std::move(*s.pending_level_change);
    s.pending_level_change.reset();
    // The departing level is kept in the campaign; a revisit comes back as it was left.
    Result<void> changed = ok();
    if (std::find(s.map_list.begin(), s.map_list.end(), change.map) == s.map_list.end()) {
        // A map that loads but that the session's list does not offer cannot
        // become the current map: the session ends.
        Result<LoadedLevel> loaded = load_level(s.pack, change.map, s.stats.difficulty);
        if (loaded) return Error(std::string(EXIT_MAP_UNAVAILABLE));
        changed = std::move(loaded).error();
    } else {
        changed = change_visit(s, change.map, change.entrance);
    }
    if (!changed) {
        std::optional<std::string_view> entrance;
        if (change.entrance) entrance = *change.entrance;
        interaction::call_every(s.session_world->interaction.controllers,
                                [&](interaction::LevelController& c) { c.on_enter(change.map, entrance); });
        show_notice(s.hud, fmt::format("Could not enter next map: {}", changed.error()));
        return {};
    }
    report_line(StdStream::Out, fmt::format("Exit loadout {} {}: {}\n", change.map,
                                            entrance_debug_form(change.entrance), describe_level_loadout(s.stats)));
    SessionWorld& world = *s.session_world;
    interaction::refresh_interaction_flags(world.interaction, world.render.collision);
    std::optional<Player> body = spawn_player_motion_at(world.render.collision, s.spawn_point.position);
    s.player = body ? *body : fresh_player_body(s.spawn_point.position - EYE_RAISE);
    s.free_flight = false;
    s.body_yaw = s.view_yaw;
    replace_walking_player(s);
    place_moving_models(s);
    // The entry checkpoint holds her where she arrived.
    store_retry_checkpoint(s, capture_game(s));
    show_notice(s.hud, level_title(s.chapter_entries, s.current_map_index, s.entrance));
    return {};
}

void switch_level(ViewerState& s, std::size_t map_index, const std::optional<std::string>& entrance,
                  bool direct_request) {
    if (map_index >= s.map_list.size()) return;
    const std::string map = s.map_list[map_index];
    Result<SessionWorld> loaded = load_visit(s, map, entrance);
    if (!loaded) {
        s.warning_line = fmt::format("Could not open level: {}", loaded.error());
        if (direct_request) console_print(s.console, s.warning_line);
        return;
    }
    if (direct_request) {
        console_print(s.console, fmt::format("Opened {}", map));
        s.console.open = false;
    }
    take_new_level(s, std::move(*loaded), map_index, entrance);
    s.stats = visit_start_stats(s.options, map, entrance);
    report_line(StdStream::Out, fmt::format("Level loadout {} {}: {}\n", map, entrance_debug_form(entrance),
                                            describe_level_loadout(s.stats)));
    // A chosen level starts a new campaign.
    s.campaign = Campaign{};
    s.progress_to_keep = true;
    s.paused = false;
    s.level_picker_open = false;
    store_retry_checkpoint(s, capture_game(s));
}

std::string level_title(std::span<const ChapterEntry> rows, std::size_t map_index,
                        const std::optional<std::string>& entrance) {
    if (rows.empty()) return {};
    const ChapterEntry* row = &rows.front();
    const auto same_map = [&](const ChapterEntry& r) { return r.map_index == map_index; };
    if (auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const ChapterEntry& r) { return same_map(r) && r.start_spot == entrance; });
        found != rows.end()) {
        row = &*found;
    } else if (auto first = std::find_if(rows.begin(), rows.end(), same_map); first != rows.end()) {
        row = &*first;
    }
    std::string title(map_display_title(row->map));
    if (row->start_spot) title += " - return";
    return title;
}

}  // namespace orr
