// Decoding TGA, JPEG and PNG bytes into RGBA8 images, top row first. Each
// decoder checks the image's size from its header before it allocates: at
// most IMAGE_DECODE_MAX_SIDE on either side and IMAGE_DECODE_MAX_BYTES in all.
#pragma once

#include <cstdint>
#include <span>

#include "core/error.hpp"
#include "platform/types.hpp"

namespace orr::platform {

inline constexpr std::uint32_t IMAGE_DECODE_MAX_SIDE = 4096;
inline constexpr std::uint64_t IMAGE_DECODE_MAX_BYTES = 134217728;

Result<Image> decode_tga(std::span<const std::uint8_t> bytes);
Result<Image> decode_jpeg(std::span<const std::uint8_t> bytes);
Result<Image> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace orr::platform
