// One game frame and its parts: the frame top, the interface keys, the
// overlay, the frame end and the end sequence of the session.
#pragma once

#include "core/error.hpp"
#include "core/task.hpp"
#include "platform/gpu.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {

inline constexpr float MAX_FRAME_TIME = 0.05f;
inline constexpr std::string_view CONTROLLER_DISCONNECTED_NOTICE =
    "Controller disconnected / reconnect or use keyboard and mouse";
inline constexpr std::string_view SCREENSHOT_FOLDER = "private/screenshots";
inline constexpr std::string_view SCREENSHOT_FAILED_NOTICE = "Screenshot could not be saved";
inline constexpr double HELP_SHOWN_SECONDS = 8.0;

// The least camera that shows the visit's map until the frame view is built:
// the eye at the spawn point (already raised to eye height), turned by the
// mouse look.
inline constexpr float SCENE_FIELD_OF_VIEW = 1.3089969f;
inline constexpr float SCENE_NEAR_PLANE = 2.0f;
inline constexpr float SCENE_FAR_PLANE = 30000.0f;

enum class FrameOutcome { Continue, EndSession };

// The raw frame time clamped to 0..0.05 s (NaN counts as 0).
float clamp_frame_time(float raw);
// The frame time less the time-stop power's remaining time, not below 0.
float world_time_of(float frame_time, const Stats& stats);
// The visit key of the campaign table.
std::string visit_key_of(const std::string& map, const std::optional<std::string>& entrance);

enum class FrameTopOutcome { Play, CloseRequested, MenuTakesOver };
// Frame top up to the pause-menu decision.
FrameTopOutcome frame_top_until_menu(ViewerState& s);
// Frame top after it: frame time, visit key, focus loss, typing, pending choices.
void frame_top_rest(ViewerState& s);

enum class MenuOutcome { Resumed, Quit };
// The frames the pause menu takes over, ending with the wait after its action.
Task<MenuOutcome> run_pause_menu_frames(ViewerState& s);

void apply_interface_keys(ViewerState& s);
void update_held_state_and_mouse_look(ViewerState& s);
void draw_overlay(ViewerState& s);

// Closes the "frame_cpu" zone and records its sample when it has a start.
void close_frame_zone(ViewerState& s);
// EndSession when the frame limit was reached.
Result<FrameOutcome> frame_end(ViewerState& s);

// The screenshot path for the F12 key, or nothing for a map name that is not
// one plain file name.
std::optional<std::string> screenshot_path(std::string_view map, std::uint64_t frame_count);

// Every separately drawn model where the map puts it (an identity placement),
// once per model id: the game update moves them once movers are built.
std::vector<EntityTransform> resting_transforms(const RenderWorld& world);
platform::Camera3d scene_camera(const SpawnPoint& spawn, float yaw, float pitch);
// The 3D step: the scene inputs of the frame, then the passes in their order.
void draw_scene(ViewerState& s);

// The frame's game-update steps in their order; an exit map missing from
// the map list ends the session.
Result<void> run_game_update(ViewerState& s);

// The liquid fog at a point of these contents: lava, then slime, then water.
Vec4 liquid_fog_of(std::uint32_t contents);
// The liquid fog's colour, else the distance fog's, else the default (32, 38, 51).
platform::Color frame_clear_colour(const FogState& fog);

Task<Result<FrameOutcome>> run_game_frame(ViewerState& s);

// The normal end of a running session: profile zone, summary lines.
Result<void> run_end_sequence(ViewerState& s);

}  // namespace orr
