// The campaign side of a visit change: the departing level is stored under
// its visit key and marked completed, and a visit entered again finds the
// state it was left in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/game_json.hpp"

namespace orr::save {

// A copy of the saved level of the visit (map, entrance) enters, if any.
std::optional<Level> arrival_level(const Campaign& campaign, std::string_view map,
                                   const std::optional<std::string>& entrance);

// Stores the departing level under its visit key, replacing an older state,
// and marks that visit completed.
void store_departing_level(Campaign& campaign, Level departing);

// At the start of the visit: without keep-loadout the campaign row's baseline
// (and the turtle's air grant in "utemple"); with it only that grant.
void note_visit_start(Stats& stats, std::string_view map, const std::optional<std::string>& entrance,
                      bool keep_loadout);

}  // namespace orr::save
