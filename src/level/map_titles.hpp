// The titles players see for the campaign's maps: in the chapter list, on the
// level's arrival notice and beside saved games.
#pragma once

#include <string_view>

namespace orr {

// The map's display title; a map without one is shown by its own name. Names
// are compared exactly.
std::string_view map_display_title(std::string_view map);

}  // namespace orr
