// The use prompt for what the player faces: levels first, then the door in
// reach. The prompt also gates the use key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "collision/collision_world.hpp"
#include "interaction/world.hpp"

namespace orr::interaction {

inline constexpr std::string_view PROMPT_DOOR_LOCKED = "Door locked / requires a level event";
inline constexpr std::string_view PROMPT_CLOSE_DOOR = "E  close door";
inline constexpr std::string_view PROMPT_OPEN_DOOR = "E  open door";

std::optional<std::string> current_use_prompt(const World& world, const CollisionWorld& collision, Vec3 eye, Vec3 view);

// The entity a use would open while the prompt is "E  open door".
std::optional<std::uint64_t> resolve_use_prompt(const World& world, const CollisionWorld& collision, Vec3 eye,
                                                Vec3 view);

}  // namespace orr::interaction
