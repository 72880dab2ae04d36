// The hedge1 maze's sky: "main" names the first viewpoint, change_to_sky1..3 switch it.
#pragma once

#include <span>

#include "sky_sequence/sky_sequence.hpp"

namespace orr {

std::span<const SkySequenceRule> hedge1_sky_rules();

}  // namespace orr
