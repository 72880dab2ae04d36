// The hedge3 maze's sky: "main" names the first viewpoint, change_to_sky1..7 switch it.
#pragma once

#include <span>

#include "sky_sequence/sky_sequence.hpp"

namespace orr {

std::span<const SkySequenceRule> hedge3_sky_rules();

}  // namespace orr
