// The world's side of a frame of play: the use key, the movers, the level
// controllers and the trigger volumes along the player's path; then the level
// change an exit asked for. The walking body joins these steps when it is
// built; until then the player stands where the spawn point puts him.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/error.hpp"
#include "interaction/outcome.hpp"

namespace orr {

struct ViewerState;

inline constexpr std::string_view HAZARD_NOTICE = "Hazard / Sanity lost";
inline constexpr std::string_view TELEPORTED_NOTICE = "Teleported";
inline constexpr std::string_view TELEPORT_OBSTRUCTED_NOTICE = "Teleport destination is obstructed";

// The world calls of the walking frame; a failing movers step ends the session.
Result<void> step_world_interactions(ViewerState& s);

// Carries out the frame's pending level change, if play is active. A change
// that cannot be entered keeps the old level, tells its controllers and shows
// why.
Result<void> carry_out_level_change(ViewerState& s);

// A fresh start of a chosen map at its entrance, with fresh stats; a failure
// keeps the old level and becomes the warning line.
void switch_level(ViewerState& s, std::size_t map_index, const std::optional<std::string>& entrance);

// The separately drawn models where the world's doors and levels put them
// this frame; any other at its map position.
void place_moving_models(ViewerState& s);

}  // namespace orr
