// The character animator: picks a motion and a clip from the player body's
// state every drawn frame, advances walks and runs by distance (so strides do
// not depend on the frame rate), rope strokes by rope length, and cross-fades
// from the previous pose.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/math.hpp"
#include "skeletal/pose.hpp"
#include "skeletal/skeletal.hpp"
#include "traversal/player_body.hpp"

namespace orr {

enum class Motion : std::uint8_t {
    Idle,
    Walk,
    Run,
    Takeoff,
    Air,
    Land,
    Swim,
    Tread,
    Climb,
    Death,
    Rope,
    Cart,
    Airship,
    Hang,
    PullUp,
};

inline constexpr std::array<std::string_view, 15> MOTION_NAMES{
    "Idle", "Walk", "Run",  "Takeoff", "Air",  "Land",     "Swim",  "Tread",
    "Climb", "Death", "Rope", "Cart",   "Airship", "Hang", "PullUp",
};

inline constexpr std::size_t LOCOMOTION_CLIP_COUNT = 32;
inline constexpr std::array<std::string_view, LOCOMOTION_CLIP_COUNT> LOCOMOTION_CLIPS{
    "idle_base_01",       "walk_nowep",        "run_nowep",         "jump_small_takeoff",
    "jump_air_03",        "jump_small_land",   "ready",             "walk_smallwep",
    "run_smallwep",       "walk_bigwep",       "run_bigwep",        "swim_frog",
    "swim_tred_wep",      "ledge_climb_32",    "ledge_climb_48",    "ledge_climb_64",
    "death_faint",        "death_falling_01",  "death_drown",       "rope_hang",
    "sit_minecart",       "sit_airship",       "rope_climb_up_right", "rope_climb_down_left",
    "ready_bw",           "swim_tred",         "ledge_hang",        "ledge_shim_left",
    "ledge_shim_right",   "ledge_pullup",      "rope_climb_up_left", "rope_climb_down_right",
};

// Slots of the clips the animator names.
inline constexpr std::size_t READY_CLIP = 6;
inline constexpr std::size_t TAKEOFF_CLIP = 3;
inline constexpr std::size_t ROPE_UP_CLIP = 22;
inline constexpr std::size_t ROPE_DOWN_CLIP = 23;

bool motion_loops(Motion motion);

// What the clip covered in the last update, for its animation events.
struct AnimatorWindow {
    std::size_t clip = 0;
    float from = 0.0f;
    float to = 0.0f;
    float cycle = 0.0f;
    float frame_time = 0.0f;
    bool looping = false;
    // None when the animator did not run (or the window was consumed).
    std::optional<bool> restarted;
};

using Pose = PoseList;

// The animator's saved form (the character records write it).
struct AnimatorSave {
    std::optional<Vec3> last_feet;
    std::optional<float> last_rope_length;
    Motion motion = Motion::Idle;
    float time = 0.0f;
    float transition = 1.0f;
    Pose previous;
    Pose pose;
    std::uint64_t jumps = 0;
    std::uint64_t landings = 0;
    bool large = false;
    float offset = 0.0f;
    float previous_offset = 0.0f;
    bool operator==(const AnimatorSave&) const = default;
};

struct Animator {
    std::optional<std::size_t> clip;
    std::vector<SkeletalAnimation> clips;
    Pose previous;
    Pose pose;
    std::optional<Vec3> last_feet;
    std::optional<float> last_rope_length;
    AnimatorWindow window;
    std::uint64_t jumps = 0;
    std::uint64_t landings = 0;
    float stride_scale = 1.0f;
    float time = 0.0f;
    float transition = 1.0f;
    float offset = 0.0f;
    float previous_offset = 0.0f;
    bool hold = false;
    bool large = false;
    bool unarmed = false;
    Motion motion = Motion::Idle;
};

float clip_duration(const SkeletalAnimation& clip);

// `clips` in LOCOMOTION_CLIPS order, each with at least one frame.
Animator new_animator(std::vector<SkeletalAnimation> clips);
void reset_animator(Animator& animator, const Player& player);
void update_animator(Animator& animator, float dt, const Player& player, bool run);
void restore_animator(Animator& animator, const AnimatorSave& save);
AnimatorSave capture_animator(const Animator& animator);
float stroke_cycle_length(const std::vector<SkeletalAnimation>& clips, std::size_t clip);
// `vertical`: the weights are the vertical root motion (rope strokes), else the forward one.
float advance_by_stride(const SkeletalAnimation& clip, float time, float distance, bool vertical);

}  // namespace orr
