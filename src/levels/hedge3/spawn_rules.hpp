// The hedge maze start stands on the floor below its player start.
#pragma once

#include <span>

#include "level/spawn_points.hpp"

namespace orr {

std::span<const SpawnRule> hedge3_spawn_rules();

}  // namespace orr
