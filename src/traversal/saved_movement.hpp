// Checks on a saved player body before anyone steps it, and the on-screen
// hint for the traversal controls.
#pragma once

#include <optional>
#include <string>

#include "core/error.hpp"
#include "traversal/player_body.hpp"

namespace orr {

Result<void> validate_saved_motion(const Player& body);
// Whether a saved ledge hang or rope grip still fits the world.
Result<void> restore_saved_hold(const Player& body, const CollisionWorld& world);
// True when the saved feet lie on the hang (at its start, or on its pull-up path).
bool saved_hang_matches(const Hang& hang, const CollisionWorld& world, Vec3 feet);
std::optional<std::string> traversal_prompt_text(const Player& body, const CollisionWorld& world);

}  // namespace orr
