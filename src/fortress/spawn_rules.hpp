// The first fortress starts at the camera rest while its start thread is in the map.
#pragma once

#include <span>

#include "level/spawn_points.hpp"

namespace orr {

std::span<const SpawnRule> fortress_spawn_rules();

}  // namespace orr
