// The player's resources at the start of a regular visit of a map.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "character/stats.hpp"

namespace orr {

// Sanity and Will full, Normal difficulty and the toys the campaign gives for
// this map and entry; without a campaign row only the first toy is owned.
Stats new_visit_vitals(std::string_view map, const std::optional<std::string>& entry);

}  // namespace orr
