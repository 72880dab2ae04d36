// Rotating doors: finding the one in front of the player, using it (its group
// swings with it, away from the player) and swinging every door each frame
// unless a player stands in its way.
#pragma once

#include <optional>
#include <set>
#include <span>

#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"
#include "interaction/outcome.hpp"
#include "interaction/world.hpp"

namespace orr::interaction {

inline constexpr std::string_view DOOR_QUEST_MESSAGE = "This door opens when the current quest is complete";

// The eye: the feet raised by 48.
Vec3 eye_of(const Player& player);
// The unit view direction from yaw and pitch in radians.
Vec3 view_direction(float yaw, float pitch);

// The door's centre swung by its current angle about its hinge.
Vec3 rotated_centre(const WorldDoor& door);

std::optional<std::size_t> find_door_to_use(const World& world, const CollisionWorld& collision, Vec3 eye, Vec3 view);

InteractionOutcome use_door(World& world, const CollisionWorld& collision, const Player& player, Vec3 view,
                            std::set<std::uint64_t>& handled);

Result<void> step_doors(World& world, float dt, const BspMap& map, std::span<const Player* const> players);

// The hub areas' per-frame door adjustments; no hub area is built, so none apply.
void apply_area_door_locks(World& world, std::span<const Player* const> players);

// The gym lever belongs to the second school, which no world builds yet.
std::optional<InteractionOutcome> use_gym_lever(World& world, const CollisionWorld& collision, const Player& player,
                                                Vec3 view);

}  // namespace orr::interaction
