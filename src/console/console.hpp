// The developer console's state: open or closed, and its output lines with
// the scroll position (0 shows the newest line).
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace orr {

inline constexpr std::size_t CONSOLE_MAX_LINES = 128;
inline constexpr std::size_t CONSOLE_MAX_LINE_CHARS = 512;

struct Console {
    bool open = false;
    std::deque<std::string> output;
    std::size_t scroll = 0;
};

inline Console create_console() { return Console{}; }

}  // namespace orr
