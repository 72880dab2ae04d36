// Writes what is on the screen to an image file: the player's screenshot key
// and every picture a check leaves behind.
#pragma once

#include <string_view>

#include "core/error.hpp"
#include "platform/gpu.hpp"

namespace orr {

inline constexpr std::string_view CAPTURE_LINE_PREFIX = "Capture: ";

// The encoder for the path's extension (by the image codec's table), or none.
enum class CaptureFormat { Png };
Result<CaptureFormat> capture_format_of(std::string_view path);

// Everything about a capture path that can be known before the first frame:
// a path that stays where it points, an encoder for its extension, and a
// place that can take the file. Creates nothing.
Result<void> check_capture_target(std::string_view path);

// Main thread only. Checks the path and its extension, creates the parent
// folders, then reads back the screen and writes the image; on success prints
// "Capture: " and the path to standard output.
Result<void> capture_screenshot_png(platform::Gpu& gpu, std::string_view path);

}  // namespace orr
