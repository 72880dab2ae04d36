// The character's presentation record: everything of Zurod's live character
// that is not her body's physics (power pose, feet, acting, facial clock,
// animator, facing, first-person actions, projectiles, tags and bob), taken
// from her model and checked before it is given back to one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "character/acting_state.hpp"
#include "character/animator.hpp"
#include "character/player_model.hpp"
#include "core/error.hpp"
#include "core/json/value.hpp"
#include "footing/footing.hpp"
#include "power_pose/power_pose.hpp"
#include "weapons/weapon_state.hpp"

namespace orr {

// The power pose as saved ("State").
struct PowerState {
    std::optional<Form> form;
    float age = 0.0f;
    bool performing = false;
    float weight = 0.0f;
    std::vector<Transform> pose;
    bool initialized = false;
    bool operator==(const PowerState&) const = default;
};

// The first-person weapon actions ("Snapshot" of the actions).
struct ActionsSnapshot {
    std::optional<Playing> playing;
    std::uint64_t selected = NO_TOY;
    std::vector<Transform> pose;
    std::vector<Transform> start;
    std::uint64_t variation = 0;
    std::array<float, 10> cooldowns{};
    std::optional<float> blade_clock;
    std::optional<std::array<float, 2>> jack_clock;
    std::optional<std::array<float, 2>> jacks_clock;
    bool operator==(const ActionsSnapshot&) const = default;
};

enum class BlastKind : std::uint8_t { ElectricHit, Croquet, Jack, Staff, Cannon };

struct Blast {
    BlastKind kind = BlastKind::ElectricHit;
    Vec3 origin = Vec3(0.0f);
    float age = 0.0f;
    std::uint64_t seed = 0;
    bool operator==(const Blast&) const = default;
};

struct Spark {
    Vec3 position = Vec3(0.0f);
    Vec3 velocity = Vec3(0.0f);
    float life = 0.0f;
    std::array<float, 4> color{};
    bool operator==(const Spark&) const = default;
};

struct Trail {
    Vec3 a = Vec3(0.0f);
    Vec3 b = Vec3(0.0f);
    float life = 0.0f;
    std::array<float, 4> color{};
    bool electric = false;
    bool operator==(const Trail&) const = default;
};

// The player's projectiles and weapon effects. The toys' own records
// ("heavy", "ice", "jacks", "bombs", "dice", each projectile) are kept as
// their JSON values until the toys are built.
struct ProjectileSave {
    json::Value heavy;
    json::Value ice;
    json::Value jacks;
    json::Value bombs;
    std::vector<Blast> blasts;
    json::Value dice;
    std::uint8_t dice_count = 0;
    std::vector<json::Value> projectiles;
    std::uint64_t shots = 0;
    std::uint64_t impacts = 0;
    std::vector<Spark> sparks;
    std::vector<Trail> trail;
    std::vector<Trail> flight_trails;
};

struct Presentation {
    PowerState power;
    FootOffsets feet;
    ActingSave acting;
    float face_time = 0.0f;
    AnimatorSave animator;
    float facing = 0.0f;
    ActionsSnapshot actions;
    ProjectileSave projectiles;
    std::array<Transform, 3> anchors{};
    ViewModelBob viewmodel;
};

Presentation capture_zurod_presentation(const PlayerModel& model);
// Checks and takes over in the record's order; a failing check ends the
// restore with its message and what an earlier step took over stays.
Result<void> apply_zurod_presentation(PlayerModel& model, const Presentation& presentation);

Result<void> validate_character_snapshot(const PlayerModel& model, const Presentation& presentation);
Result<void> validate_saved_weapon_state(const PlayerModel& model, const ActionsSnapshot& actions);
Result<void> validate_projectile_save(const ProjectileSave& projectiles);

}  // namespace orr
