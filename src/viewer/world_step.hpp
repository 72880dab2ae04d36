// The world's side of a frame of play: the use key, the movers and the level
// controllers before the body steps; the trigger volumes along the path the
// body took after it; then the level change an exit asked for.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "core/error.hpp"
#include "core/math.hpp"
#include "interaction/outcome.hpp"

namespace orr {

struct ViewerState;
struct ChapterEntry;

inline constexpr std::string_view HAZARD_NOTICE = "Hazard / Sanity lost";
inline constexpr std::string_view TELEPORTED_NOTICE = "Teleported";
inline constexpr std::string_view TELEPORT_OBSTRUCTED_NOTICE = "Teleport destination is obstructed";
inline constexpr std::string_view EXIT_MAP_UNAVAILABLE = "Exit map unavailable";

// What the session does with an outcome of the world or of a finished
// conversation: harm, notices, its sound once at full volume, dialogues and
// the exit (only while she lives when `exit_needs_life`); a teleport is the
// trigger pass's own.
void apply_world_outcome(ViewerState& s, interaction::InteractionOutcome& outcome, bool exit_needs_life);

// Where the body's path starts this frame, and whether the body may move.
struct WorldPathStart {
    Vec3 feet = Vec3(0.0f);
    bool body_moves = true;
};

// The world calls before the body step; none outside play. A failing movers
// step ends the session. A scene that let the player go this frame turns the
// view back to the body's facing.
Result<std::optional<WorldPathStart>> step_world_interactions(ViewerState& s);

// The trigger volumes along the path from `feet_before` to where the body
// stands now, their harm, notices and exits, and a teleport.
void step_triggered_movers(ViewerState& s, Vec3 feet_before);

// Carries out the frame's pending level change, if play is active. A change
// that cannot be entered keeps the old level, tells its controllers and shows
// why.
Result<void> carry_out_level_change(ViewerState& s);

// A fresh start of a chosen map at its entrance, with fresh stats; a failure
// keeps the old level and becomes the warning line. A request from outside the
// in-game chooser (the console, the menus) is also answered on the console,
// which closes when the level opens.
void switch_level(ViewerState& s, std::size_t map_index, const std::optional<std::string>& entrance,
                  bool direct_request);

// The title of the level-list row of the map and entrance, else of the map's
// first row, else of the first row: the map's display title, with " - return"
// for a row that names a start spot. Empty without rows.
std::string level_title(std::span<const ChapterEntry> rows, std::size_t map_index,
                        const std::optional<std::string>& entrance);

// The separately drawn models where the world's doors and levels put them
// this frame; any other at its map position.
void place_moving_models(ViewerState& s);

}  // namespace orr
