#include "viewer/recovery.hpp"

#include <fmt/core.h>

#include "audio/sound_manager.hpp"
#include "character/vitals.hpp"
#include "core/float.hpp"
#include "core/std_output.hpp"
#include "core/vector_text.hpp"
#include "interaction/world_flags.hpp"
#include "platform/shell.hpp"
#include "traversal/spawn_points.hpp"
#include "viewer/map_rules.hpp"
#include "viewer/notices.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/walking_player.hpp"

namespace orr {

SpawnPoint entrance_placement(SpawnPoint start, interaction::World& world) {
    for (interaction::ControllerEntry& entry : world.controllers) {
        const interaction::Pose moved = entry.controller->adjust_spawn(interaction::Pose{start.position, start.yaw});
        start = SpawnPoint{moved.position, moved.yaw};
    }
    return start;
}

void recover_at_entrance(ViewerState& s) {
    if (!s.session_world) return;
    interaction::World& world = s.session_world->interaction;
    if (interaction::world_is_busy(world)) {
        show_notice(s.hud, std::string(SCENE_PLAYING_NOTICE));
        return;
    }
    const std::optional<std::string_view> spot =
        s.entrance ? std::optional<std::string_view>(*s.entrance) : std::nullopt;
    const SpawnPoint placement =
        entrance_placement(resolve_spawn_point(s.session_world->render.map, spot, map_spawn_rules()), world);
    std::optional<Player> body = spawn_player_motion_at(s.session_world->render.collision, placement.position);
    if (!body) {
        show_notice(s.hud, std::string(ENTRANCE_OBSTRUCTED_NOTICE));
        return;
    }
    s.player = *body;
    s.spawn_point = SpawnPoint{s.player.feet + Vec3(0.0f, 0.0f, EYE_HEIGHT), placement.yaw};
    s.view_yaw = placement.yaw;
    s.view_pitch = 0.0f;
    s.free_flight = false;
    s.paused = false;
    Stats& stats = s.stats;
    stats.powers.rage = 0.0f;
    stats.powers.tea = 0.0f;
    stats.powers.stopped = 0.0f;
    stats.invisible = 0.0f;
    stats.sanity = MAX_VITAL;
    stats.will = MAX_VITAL;
    stats.regen_delay = 0.0f;
    // The line that was being spoken ends with its voice.
    s.story.current.reset();
    s.story.line = 0;
    s.story.elapsed = 0.0f;
    s.story.started = false;
    audio::stop_dialogue_voice(s.sound);
    // Her character, body step, camera and ropes start over; the landing is forgiven.
    replace_walking_player(s);
    s.help_until = 0.0;
    s.warning_line.clear();
    suppress_held_inputs(s.input, s.shell->input());
    show_notice(s.hud, std::string(RESTORED_AT_ENTRANCE_NOTICE));
    report_line(StdStream::Out, fmt::format("Recovery: feet={}, nearby=false, sanity={}\n", vec3_text(s.player.feet),
                                            shortest_fixed_text(stats.sanity)));
}

void run_console_restart(ViewerState& s) {
    if (!s.console_requests.restart) return;
    s.console_requests.restart = false;
    if (s.saves_allowed && !s.stats.alive()) return;
    recover_at_entrance(s);
}

}  // namespace orr
