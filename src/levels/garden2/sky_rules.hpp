// The garden2 distance fog: its initial fog and two reviewed fades.
#pragma once

#include <span>

#include "sky_sequence/sky_sequence.hpp"

namespace orr {

std::span<const SkySequenceRule> garden2_sky_rules();

}  // namespace orr
