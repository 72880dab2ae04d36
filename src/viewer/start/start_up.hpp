// The session's start-up: from the first resume to the first game frame.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/task.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {

inline constexpr std::string_view LOADING_CAPTION = "Opening Dazovadizo...";
inline constexpr std::string_view OPENING_FILM = "opening";
inline constexpr std::string_view VILLAGE_MAP = "gvillage";
inline constexpr std::string_view OPENING_FILM_NOTICE = "Opening film unavailable / continuing to Dazovadizo";
inline constexpr std::string_view PRESENTATION_CHECK_ENV = "ORRIMOND_PRESENTATION_CHECK";

enum class StartOutcome { FirstFrame, Finished };

// Any staged preview is on: saving and loading are off then.
bool staged_preview(const LaunchOptions& options);

// The level sounds of the map just entered (its failures are reported, never
// returned).
void load_map_sounds(ViewerState& s, std::string_view map);

// Draws the menu screen and the loading caption; the caller waits a frame.
void draw_loading_frame(ViewerState& s);

// Finished: the session ended with success during the start-up.
Task<Result<StartOutcome>> start_session(ViewerState& s);

}  // namespace orr
