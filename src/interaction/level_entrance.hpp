// Level references: a map name, optionally "$" and the name of a start spot
// ("fortress1$fortress1_start2"), as change-level triggers and the campaign
// name their destinations.
#pragma once

#include <optional>
#include <string_view>

#include "interaction/outcome.hpp"

namespace orr::interaction {

// None unless both parts are non-empty runs of ASCII letters, digits and "_"
// (the entrance part may be missing with its "$").
std::optional<LevelChange> parse_level_entrance(std::string_view text);

}  // namespace orr::interaction
