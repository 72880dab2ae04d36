// The character's toys: the weapon state and the first-person view model she
// owns, and their per-frame steps. Until the toys are built nothing is in
// hand, no action is timed and the steps yield nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "core/math.hpp"

namespace orr {

inline constexpr std::uint8_t NO_TOY = 10;
inline constexpr std::uint8_t IDLE_WEAPON_ACTION = 2;

// The frame's weapon input.
struct WeaponInput {
    std::uint8_t selected = NO_TOY;
    Vec3 aim = Vec3(1.0f, 0.0f, 0.0f);
    std::uint8_t state = 0;
    std::uint8_t action = 0;
    bool first_person = false;
};

// What the view model plays: equipping a toy, or an attack.
struct EquipAction {
    std::uint64_t toy = 0;
    bool operator==(const EquipAction&) const = default;
};
struct AttackAction {
    bool alternate = false;
    bool operator==(const AttackAction&) const = default;
};
using WeaponPlayAction = std::variant<EquipAction, AttackAction>;
enum class WeaponStage : std::uint8_t { Shot, Charge, Sustain, End };

// The action the view model plays.
struct Playing {
    WeaponPlayAction action;
    std::uint64_t clip = 0;
    float time = 0.0f;
    float duration = 0.0f;
    float frame_time = 0.0f;
    Vec3 aim = Vec3(0.0f);
    bool fired = false;
    bool sounded = false;
    bool paid = false;
    WeaponStage stage = WeaponStage::Shot;
    bool operator==(const Playing&) const = default;
};

// A clip of the view model's list: its frame count and frame time.
struct WeaponClip {
    std::uint32_t frames = 0;
    float frame_time = 0.0f;
};

struct WeaponViewModel {
    std::uint8_t selected = NO_TOY;
    std::optional<Playing> playing;
    std::vector<Transform> pose;
    std::vector<Transform> start;
    // Empty until the toys are built.
    std::vector<WeaponClip> clips;
};

struct TimedWeaponAction {
    float seconds = 0.0f;
    Vec3 position = Vec3(0.0f);
};

// One weapon action of the frame and what the steps hand back; empty until
// the toys are built.
struct WeaponAction {};
struct WeaponOutput {};

struct WeaponState {
    std::uint8_t input_state = 0;
    bool was_first_person = false;
    bool submerged = false;
    bool rage = false;
    bool stats_flag = false;
    std::optional<TimedWeaponAction> timed;
    float dice_timer = 0.0f;
    std::vector<std::uint32_t> dice;
    std::uint8_t dice_action = IDLE_WEAPON_ACTION;
    std::optional<std::vector<WeaponAction>> pending;
    float will_gain = 0.0f;
    bool all_will = false;
    std::array<Transform, 3> anchors{};
    Vec3 aim = Vec3(0.0f);
    Vec3 velocity = Vec3(0.0f);
    float toy_scale = 1.0f;
};

// The toy model the view model shows and its scale; no toy (or the watch)
// shows none, an index past the toys' models.
inline constexpr std::uint8_t NO_TOY_MODEL = 255;
struct ViewModelScale {
    std::uint8_t index = NO_TOY_MODEL;
    float scale = 1.0f;
};

WeaponState new_weapon_state();
ViewModelScale view_model_scale(const WeaponViewModel& view_model);
void reset_weapon_state(WeaponState& state);
WeaponViewModel new_weapon_view_model(std::size_t bone_count, const std::vector<Transform>& pose);
void update_view_model_pose(WeaponViewModel& view_model, const std::vector<Transform>& pose);
std::vector<WeaponAction> update_weapons(WeaponViewModel& view_model, const WeaponInput& input);
std::vector<WeaponOutput> step_weapon_actions(WeaponState& state, const WeaponViewModel& view_model,
                                              const std::vector<WeaponAction>& actions);

}  // namespace orr
