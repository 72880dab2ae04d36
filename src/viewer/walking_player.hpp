// The walking player in the session: look and controls, the body's fixed
// ticks, what the movement causes afterwards (notices, damage), her character
// frame, the follow camera and her draw.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gpu.hpp"
#include "traversal/player_body.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {

inline constexpr std::string_view LOADING_ZUROD_CONTEXT = "Loading Zurod's character";
inline constexpr std::string_view SWIMMING_NOTICE = "Swimming / Space rise / Ctrl dive / look and W to swim";
inline constexpr std::string_view HARMFUL_LIQUID_NOTICE = "Harmful liquid / Sanity lost";
inline constexpr std::string_view HARD_LANDING_NOTICE = "Hard landing / -{} Sanity";
inline constexpr std::string_view LOST_BEYOND_LEVEL_NOTICE = "Lost beyond the level / Enter to retry";
inline constexpr std::string_view CHOKE1_SOUND = "sound/character/zurod/choke1.wav";
inline constexpr std::string_view CHOKE2_SOUND = "sound/character/zurod/choke2.wav";
// How far the third-person camera would like to stay behind her.
inline constexpr float FOLLOW_DISTANCE = 132.0f;
inline constexpr float EYE_HEIGHT = 48.0f;

void clear_body_step(BodyStepState& step);

// The position has left the level's volume: more than 256 units below the
// collision world's lowest point or more than 512 beside it (never above).
bool is_outside_level(const CollisionWorld& world, Vec3 position);

// What the interact key would reach this frame.
enum class UseTargetKind : std::uint8_t { None, Conversation, RopeOrLedge, Use, Talk, NothingInReach };
struct UseProbes {
    bool world_busy = false;
    bool story_idle = true;
    bool traversal_prompt = false;
    bool rope_in_reach = false;
    bool talk_target = false;
    bool use_prompt = false;
};
UseTargetKind use_target_kind(const UseProbes& probes);
// The probes of the frame from the world, the story and her body.
UseTargetKind frame_use_target_kind(const ViewerState& s);
// Her body takes the interact press as its use press (grabbing a rope or a
// ledge) only for a rope or ledge, or with nothing else in reach.
bool use_reaches_body(UseTargetKind kind);

// The controls of one frame as the body reads them.
struct FrameControls {
    MoveInput move;
    bool use = false;
};

// The look step: pad right stick and arrow keys turn the view; the pitch is
// always kept within [-1.5, 1.5].
void turn_view_from_controls(ViewerState& s, bool held_by_world);

// The movement keys of a frame (default keys W, S, A, D, Space, Ctrl, Shift).
struct ControlKeys {
    bool forward = false;
    bool back = false;
    bool left = false;
    bool right = false;
    bool rise = false;
    bool dive = false;
    bool jump_pressed = false;
    bool run = false;
};
// The wishes relative to the view: each longer than 1 scaled to 1.
FrameControls controls_from(const ControlKeys& keys, Vec2 stick, float yaw, float pitch, bool always_run,
                            bool interact_press);
FrameControls read_frame_controls(const ViewerState& s, bool interact_press);
// Whole ticks of 1/120 s from the frame time; the presses reach the first tick.
std::uint32_t step_body_ticks(BodyStepState& step, float frame_time, Player& body, const CollisionWorld& world,
                              const FrameControls& controls);

// Start-up: the body at the spawn point (free flight when there is no room),
// Zurod's model and her reset.
Result<void> spawn_walking_player(ViewerState& s);
// The walking frame (look, controls, body step and what follows it); frames
// that are not walking frames empty the body step state.
void run_walking_player(ViewerState& s);
// The game update's part for her: the character frame and its events.
void update_player_character(ViewerState& s);
// The frame's camera: behind her in the third person, at her eye in the first,
// at the spawn point in free flight.
platform::Camera3d frame_camera(ViewerState& s);
// After she is placed anew (a new level): her character, body step, camera
// and the map's ropes start over.
void replace_walking_player(ViewerState& s);
// The map's ropes hanging free again, with empty meshes.
void reset_visible_ropes(ViewerState& s);
// The ropes' frame: pulled to the hands that hold them, swinging, their meshes rebuilt.
void update_visible_ropes(ViewerState& s);
Result<void> draw_visible_ropes(ViewerState& s, platform::Gpu& gpu);
// The hands hold a rope this far above the feet.
inline constexpr float ROPE_HANDS_ABOVE_FEET = 40.0f;

// Her body is in the picture: third person, not in free flight.
bool player_shown(const ViewerState& s);
// Drawn in the third person only.
Result<void> draw_player_character(ViewerState& s, platform::Gpu& gpu, Vec3 eye);

}  // namespace orr
