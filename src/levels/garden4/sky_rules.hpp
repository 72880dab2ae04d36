// The garden4 distance fog: its initial fog and one reviewed fade.
#pragma once

#include <span>

#include "sky_sequence/sky_sequence.hpp"

namespace orr {

std::span<const SkySequenceRule> garden4_sky_rules();

}  // namespace orr
