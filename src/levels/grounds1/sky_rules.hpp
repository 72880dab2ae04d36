// The grounds1 Jabberwock skies: three viewpoints named by their entities.
#pragma once

#include <span>

#include "sky_sequence/sky_sequence.hpp"

namespace orr {

std::span<const SkySequenceRule> grounds1_sky_rules();

}  // namespace orr
