// The castle grounds start is the stop point the player is walked to.
#pragma once

#include <span>

#include "level/spawn_points.hpp"

namespace orr {

std::span<const SpawnRule> grounds2_spawn_rules();

}  // namespace orr
