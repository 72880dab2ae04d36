// The session's side of the story: the map's story at entry, the frame's
// story block (story time, skip, voices, finished conversations) and the
// subtitle in the overlay.
#pragma once

#include <glm/vec2.hpp>

#include "viewer/viewer_state.hpp"

namespace orr {

// Loads the map's story; unless a start position or free flight was asked
// for, the arrival conversation is requested.
void enter_map_story(ViewerState& s, std::string_view map);
void run_story_block(ViewerState& s);
void draw_dialogue_subtitle(ViewerState& s, platform::Gpu& gpu, glm::vec2 screen);

}  // namespace orr
