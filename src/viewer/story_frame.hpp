// The session's side of the story: the map's story at entry, the frame's
// story block (story time, skip, voices, finished conversations) and the
// subtitle in the overlay.
#pragma once

#include <glm/vec2.hpp>

#include "viewer/viewer_state.hpp"

namespace orr {

// The map's story replaces the last one (a level switch).
void load_map_story(ViewerState& s, std::string_view map);
// At start-up: the map's story and, unless a start position or free flight
// was asked for, its arrival conversation.
void enter_map_story(ViewerState& s, std::string_view map);
void run_story_block(ViewerState& s);
void draw_dialogue_subtitle(ViewerState& s, platform::Gpu& gpu, glm::vec2 screen);

}  // namespace orr
