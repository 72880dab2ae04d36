// The character's presentation record: everything of Zurod's live character
// that is not her body's physics (power pose, feet, acting, facial clock,
// animator, facing, first-person actions, projectiles, tags and bob), taken
// from her model and checked before it is given back to one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "character/acting_state.hpp"
#include "character/animator.hpp"
#include "character/player_model.hpp"
#include "core/error.hpp"
#include "core/json/value.hpp"
#include "footing/footing.hpp"
#include "character/stats.hpp"
#include "power_pose/power_pose.hpp"
#include "traversal/player_body.hpp"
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

// A key of a toy's own saved record: whether a reader needs it, and the
// empty value it takes when it may be missing (and in the record's empty
// state).
enum class ToyEmpty : std::uint8_t { Null, List, Zero, Float, False, Legacy, Pair, Triple };
struct ToyKey {
    std::string_view key;
    bool required = true;
    ToyEmpty empty = ToyEmpty::Zero;
};

// The toys' own records, by their keys in order.
struct HeavyLayout {
    static constexpr std::string_view name = "State";
    static constexpr std::array<ToyKey, 7> keys{{{"charge", false, ToyEmpty::Null},
                                                 {"volleys", true, ToyEmpty::List},
                                                 {"shots", true, ToyEmpty::List},
                                                 {"impacts", true, ToyEmpty::List},
                                                 {"ignition", false, ToyEmpty::Null},
                                                 {"serial", true, ToyEmpty::Zero},
                                                 {"seed", true, ToyEmpty::Zero}}};
};
struct IceLayout {
    static constexpr std::string_view name = "State";
    static constexpr std::array<ToyKey, 7> keys{{{"walls", true, ToyEmpty::List},
                                                 {"shell", false, ToyEmpty::Null},
                                                 {"clock", true, ToyEmpty::Float},
                                                 {"trail", true, ToyEmpty::List},
                                                 {"pulses", true, ToyEmpty::List},
                                                 {"next_id", true, ToyEmpty::Zero},
                                                 {"sound_at", true, ToyEmpty::Float}}};
};
struct JacksLayout {
    static constexpr std::string_view name = "State";
    static constexpr std::array<ToyKey, 3> keys{
        {{"pieces", true, ToyEmpty::List}, {"next_id", true, ToyEmpty::Zero}, {"accumulator", true, ToyEmpty::Float}}};
};
struct BombsLayout {
    static constexpr std::string_view name = "State";
    static constexpr std::array<ToyKey, 3> keys{
        {{"bombs", true, ToyEmpty::List}, {"flames", true, ToyEmpty::List}, {"serial", true, ToyEmpty::Zero}}};
};
struct DiceLayout {
    static constexpr std::string_view name = "State";
    static constexpr std::array<ToyKey, 11> keys{{{"forced_king", false, ToyEmpty::False},
                                                  {"next_id", false, ToyEmpty::Zero},
                                                  {"dice", true, ToyEmpty::List},
                                                  {"demon", false, ToyEmpty::Null},
                                                  {"bolts", true, ToyEmpty::List},
                                                  {"beams", false, ToyEmpty::List},
                                                  {"seed", true, ToyEmpty::Zero},
                                                  {"cooldown", true, ToyEmpty::Float},
                                                  {"time", true, ToyEmpty::Float},
                                                  {"accumulator", true, ToyEmpty::Float},
                                                  {"world_accumulator", false, ToyEmpty::Float}}};
};
struct ProjectileLayout {
    static constexpr std::string_view name = "Projectile";
    static constexpr std::array<ToyKey, 15> keys{{{"trail", false, ToyEmpty::List},
                                                  {"model", true, ToyEmpty::Zero},
                                                  {"position", true, ToyEmpty::Triple},
                                                  {"velocity", true, ToyEmpty::Triple},
                                                  {"age", true, ToyEmpty::Float},
                                                  {"bounces", true, ToyEmpty::Zero},
                                                  {"audio_id", false, ToyEmpty::Zero},
                                                  {"kind", false, ToyEmpty::Legacy},
                                                  {"target", false, ToyEmpty::Null},
                                                  {"angles", false, ToyEmpty::Pair},
                                                  {"spin", false, ToyEmpty::Float},
                                                  {"seek_at", false, ToyEmpty::Float},
                                                  {"drift_at", false, ToyEmpty::Float},
                                                  {"split", false, ToyEmpty::False},
                                                  {"seed", false, ToyEmpty::Zero}}};
};

// An object of exactly these keys, each at its empty value: the record's
// empty state.
json::Value empty_toy_record(std::span<const ToyKey> keys);
// The toy's record as read: an object carrying every required key; missing
// keys that may be missing take their empty values, keys of no such record
// are dropped. Errors name the record as the typed readers do.
Result<json::Value> check_toy_record(const json::Value& value, std::string_view name, std::span<const ToyKey> keys);

// A toy's own saved record, kept as its checked JSON object until the toys
// that own its meaning and limits exist.
template <class Layout>
struct ToyRecord {
    json::Value value = empty_toy_record(Layout::keys);
    bool operator==(const ToyRecord&) const = default;
};

// The player's projectiles and weapon effects.
struct ProjectileSave {
    ToyRecord<HeavyLayout> heavy;
    ToyRecord<IceLayout> ice;
    ToyRecord<JacksLayout> jacks;
    ToyRecord<BombsLayout> bombs;
    std::vector<Blast> blasts;
    ToyRecord<DiceLayout> dice;
    std::uint8_t dice_count = 0;
    std::vector<ToyRecord<ProjectileLayout>> projectiles;
    std::uint64_t shots = 0;
    std::uint64_t impacts = 0;
    std::vector<Spark> sparks;
    std::vector<Trail> trail;
    std::vector<Trail> flight_trails;
    bool operator==(const ProjectileSave&) const = default;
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
    bool operator==(const Presentation&) const = default;
};

// One player's body in a co-op frame.
struct Body {
    Player player;
    Stats stats;
    float yaw = 0.0f;
    float pitch = 0.0f;
    bool running = false;
    std::uint64_t spawned_at = 0;
    std::uint64_t warped_at = 0;
};

// What the weapon checks write of a case (never read back by them).
struct WeaponCaptureFull {
    Presentation zurod;
    Stats stats;
    ProjectileSave next;
    float will = 0.0f;
    std::uint64_t hits = 0;
};
struct WeaponCaptureBasic {
    Presentation zurod;
    Stats stats;
};

Presentation capture_zurod_presentation(const PlayerModel& model);
// Checks and takes over in the record's order; a failing check ends the
// restore with its message and what an earlier step took over stays.
Result<void> apply_zurod_presentation(PlayerModel& model, const Presentation& presentation);

Result<void> validate_character_snapshot(const PlayerModel& model, const Presentation& presentation);
Result<void> validate_saved_weapon_state(const PlayerModel& model, const ActionsSnapshot& actions);
Result<void> validate_projectile_save(const ProjectileSave& projectiles);

}  // namespace orr
