// The story films in the session: the opening film of a new game and the
// ending film after the campaign's end, each a sub-task polled once per frame
// that takes the screen over until it finishes.
#pragma once

#include <string_view>

#include "core/task.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {

inline constexpr std::string_view ENDING_FILM = "ending";
inline constexpr std::string_view CAMPAIGN_COMPLETE_STATUS = "Campaign complete / Continue replays the final encounter";

enum class FilmAnswer { Continue, EndSession };

// A failing film is reported ("Opening film unavailable: …" and its notice)
// and play goes on; EndSession when the window was asked to close.
Task<FilmAnswer> play_opening_film(ViewerState& s);

// What the campaign end calls: the ending film plays from the next frame on.
void start_ending_film(ViewerState& s);

// Plays the ending film; a failure prints "Ending film failed: …". Afterwards
// the menu opens on its campaign-complete page.
Task<FilmAnswer> play_ending_film(ViewerState& s);

}  // namespace orr
