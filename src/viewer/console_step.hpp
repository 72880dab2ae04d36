// The developer console in the session: opening and closing it, handing it
// the frame's typed text, and carrying out the commands it returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"

namespace orr {

struct ViewerState;

// What commands leave for later in the same frame; dropped at the frame end
// when nothing took them.
// (Quick saves and loads go to the session's own requests.)
struct ConsoleRequests {
    bool noclip = false;
    bool restart = false;
    bool cheshire = false;
};

inline constexpr std::string_view VERSION_LINE = "Orrimond 0.33.0-preview.1 / C++23 build on SDL2 and OpenGL 3.3";
inline constexpr std::string_view UNKNOWN_LEVEL = "Unknown level. Use maplist.";
inline constexpr std::string_view UNKNOWN_ENTRANCE = "That named entrance does not exist in this level.";
inline constexpr std::string_view CHESHIRE_WHILE_FLYING = "Return to walking and retry before summoning Cheshire.";
inline constexpr float FIRST_PERSON_CAMERA_DISTANCE = -45.0f;

// The help lines, in order.
const std::vector<std::string>& console_help_lines();
// The status lines of the session's state, in order.
std::vector<std::string> console_status_lines(const ViewerState& s);
// "cg_cameradist {} / {}".
std::string camera_line(const ViewerState& s);
// Names joined by two spaces, `per_line` to a line.
std::vector<std::string> columns_of(const std::vector<std::string>& names, std::size_t per_line);

// The console toggle, then, while open and focused, the console's update and
// its command. True when the command ends the session.
bool run_console_step(ViewerState& s);

// Carries out one command; true when it ends the session.
bool execute_console_command(ViewerState& s, const ConsoleCommand& command);

}  // namespace orr
