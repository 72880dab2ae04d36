// The pandemonium area's answer to a named world event: it starts the area's
// scenes, sets its story flags and gives the objective notices.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "interaction/outcome.hpp"
#include "pandemonium/pandemonium_state.hpp"

namespace orr::pandemonium {

// Nothing when the event is not this area's. `conversations` holds the names
// registered as conversations of the map "pandemonium".
std::optional<interaction::EventOutcome> pandemonium_event_outcome(
    PandemoniumState& area, std::string_view name, const std::set<std::string, std::less<>>& conversations);

}  // namespace orr::pandemonium
