// JPEG writing for save previews: baseline, 4:4:4, the standard tables
// scaled for the given quality, a JFIF header with density 1 x 1 and no unit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/error.hpp"

namespace orr::platform {

// `rgb` holds width x height x 3 bytes, rows top first.
Result<std::vector<std::uint8_t>> encode_jpeg_rgb(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgb, int quality);

}  // namespace orr::platform
