// The fortress maps' moving brush models: each named model's transform from
// the fortress clock, which models exist, their collision shapes kept in step,
// players carried by the splitting room, and the fade of the fortress films.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "traversal/player_body.hpp"

namespace orr::fortress {

enum class CinemaMode : std::uint8_t { First, Second, None };

struct FortressCinema {
    float time = 0.0f;
    CinemaMode mode = CinemaMode::None;
    bool operator==(const FortressCinema&) const = default;
};

// The fortress's motion record; its field names are its saved keys.
struct FortressMotion {
    float age = 0.0f;
    float split = 0.0f;  // 0 closed .. 1 open
    FortressCinema cinema;
    bool returning = false;
    bool splitting = false;
    bool shutters = false;
    bool operator==(const FortressMotion&) const = default;
};

struct FortressModel {
    std::string name;
    ModelShape shape;
    std::uint64_t model_index = 0;
    Vec3 base = Vec3(0.0f);
    bool solid = false;
};

// What this machinery reads and writes of the fortress area.
struct FortressModels {
    FortressMotion motion;
    std::vector<FortressModel> models;
};

inline constexpr Vec3 FORTRESS_PIVOT(-4060.0f, 3088.0f, -184.0f);

Transform fortress_model_transform(std::string_view name, Vec3 base, const FortressMotion& motion);
bool fortress_model_present(const FortressMotion& motion, std::string_view name);
// Where the fortress moves its level-change volumes ("s1_changelevel", "f1_changelevel").
std::optional<Transform> changelevel_transform(const FortressMotion& motion, std::string_view name, Vec3 base);

// Rebuilds every solid model's shape at its transform; the first failure stops.
Result<void> refresh_fortress_model_shapes(FortressModels& fortress, const BspMap& map);

// For each player, the index of the present solid model it stands on.
std::vector<std::optional<std::size_t>> find_fortress_riders(const FortressModels& fortress,
                                                             std::span<Player* const> players);

struct CarriedFeet {
    Vec3 feet = Vec3(0.0f);
    Vec3 ground_normal = Vec3(0.0f, 0.0f, 1.0f);
};
// Each rider moved rigidly with its model from `before` to `after`, then onto its floor.
std::vector<CarriedFeet> carry_fortress_riders(const FortressModels& fortress,
                                               std::span<const std::optional<std::size_t>> riders,
                                               std::span<Player* const> players, const FortressMotion& before,
                                               const FortressMotion& after);

// Opens the splitting room by dt (ten seconds of play in all), carrying its
// riders, unless that would push a player into solid; then publishes the
// model shapes after the caller's other moving shapes.
Result<void> step_fortress_split(FortressModels& fortress, float dt, const BspMap& map, CollisionWorld& collision,
                                 std::span<Player* const> players, std::span<const ModelShape> other_shapes);

struct Fade {
    Vec4 colour = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    float alpha = 0.0f;
};
Fade fortress_fade(const FortressCinema& cinema);

}  // namespace orr::fortress
