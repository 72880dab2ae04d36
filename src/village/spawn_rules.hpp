// Entered without a start spot through the rabbit hole, the village starts at the cat.
#pragma once

#include <span>

#include "level/spawn_points.hpp"

namespace orr {

std::span<const SpawnRule> village_spawn_rules();

}  // namespace orr
