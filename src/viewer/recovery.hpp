// The player's recovery while alive: back to the level entrance. The console's
// "restart" asks for it (after death the same request is the death retry).
#pragma once

#include <optional>
#include <string_view>

#include "interaction/world.hpp"
#include "level/spawn_points.hpp"

namespace orr {

struct ViewerState;

inline constexpr std::string_view SCENE_PLAYING_NOTICE = "A scene is playing / hold Enter to skip";
inline constexpr std::string_view ENTRANCE_OBSTRUCTED_NOTICE = "Entrance is obstructed / choose another level with Tab";
inline constexpr std::string_view RESTORED_AT_ENTRANCE_NOTICE = "Restored at the level entrance";

// The entrance placement: the player start of the current entrance, then each
// level controller in turn may move or turn it.
SpawnPoint entrance_placement(SpawnPoint start, interaction::World& world);

// Carries out the recovery to the entrance; the notice tells what happened.
void recover_at_entrance(ViewerState& s);

// The console's restart request of this frame, when the death retry did not
// take it: recovery while alive, and after death in a staged preview.
void run_console_restart(ViewerState& s);

}  // namespace orr
