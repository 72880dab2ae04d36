// Setting the player's sanity outright, as the console's health command and
// the temple checks do.
#pragma once

#include "character/stats.hpp"
#include "core/error.hpp"

namespace orr {

inline constexpr float MAX_SET_SANITY = 1000000.0f;

// 0 to 1,000,000 becomes sanity (0 also stops the powers and the time stop);
// anything else changes nothing and fails.
Result<void> set_sanity(Stats& stats, float value);

}  // namespace orr
