// What a map's story does when the player arrives. The hub areas' own arrival
// hooks join here as the areas are built; today only the village's rule.
#pragma once

#include "story/story_runtime.hpp"

namespace orr::story {

inline constexpr std::string_view VILLAGE_ARRIVAL_MAP = "gvillage";
inline constexpr std::string_view VILLAGE_ARRIVAL = "entry";

// On the village: "entry" unless it was seen.
void start_arrival_conversation(StoryRuntime& story);

}  // namespace orr::story
