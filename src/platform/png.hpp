// PNG writing for screen captures.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "platform/types.hpp"

namespace orr::platform {

// An RGBA8 image (rows top first) as PNG bytes.
Result<std::vector<std::uint8_t>> encode_png(const Image& image);

// Writes the image as a PNG file, creating the parent folder. Paths with a
// ".." component or a NUL byte are refused.
Result<void> write_png_file(const Image& image, std::string_view path);

}  // namespace orr::platform
