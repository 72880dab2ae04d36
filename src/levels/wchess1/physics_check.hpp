// The physics check: a player body dropped at a map's player start and driven
// through 900 fixed ticks of scripted input (settle, walk, push into a wall,
// jump, rest), failing on any sign of a broken body simulation.
#pragma once

#include <functional>
#include <string_view>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"

namespace orr {

// One line per segment and the pass line go to `print`, each with its line break;
// a failed print ends the check with its error.
Result<void> run_physics_check(const BspMap& map, const std::function<Result<void>(std::string_view)>& print);

}  // namespace orr
