// The one window configuration of every window mode, and how a window mode's
// entry ends the process when it fails.
#pragma once

#include <string>
#include <string_view>

#include "core/error.hpp"
#include "platform/shell.hpp"
#include "platform/types.hpp"

namespace orr {

inline constexpr std::string_view WINDOW_TITLE = "Orrimond";

platform::WindowConfig window_config();

// Runs `entry` in the window until it finishes. A failing entry prints
// "{label} failed: {error:#}" on standard error and ends the process with
// status 1 while its window is still open; a success closes the window and
// returns success. Failures of the shell itself are returned.
Result<void> run_window_mode(std::string label, platform::WindowEntry entry);

}  // namespace orr
