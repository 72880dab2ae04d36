// A save's preview picture (a small JPEG image): decoded within its caps
// (131,072 bytes; at most 320 x 240, checked from the header before any
// pixel is decoded; progressive and multi-scan images refused, their memory
// is unbounded),
// and turned into a texture for the save screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/error.hpp"
#include "platform/gpu.hpp"
#include "platform/types.hpp"

namespace orr {

inline constexpr std::size_t SAVE_PREVIEW_MAX_BYTES = 131072;
inline constexpr std::uint32_t SAVE_PREVIEW_MAX_WIDTH = 320;
inline constexpr std::uint32_t SAVE_PREVIEW_MAX_HEIGHT = 240;

struct JpegFrameHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool progressive = false;
    // Start-of-scan markers counted up to the end marker: one for a plain image.
    std::uint32_t scans = 0;
};
// The first frame header of the markers; an error when there is none.
Result<JpegFrameHeader> read_jpeg_frame_header(std::span<const std::uint8_t> bytes);

Result<platform::Image> decode_save_preview(std::span<const std::uint8_t> bytes);

// None for a preview that does not decode (the slot then shows no picture).
std::optional<platform::Texture> load_save_preview_texture(platform::Gpu& gpu, std::span<const std::uint8_t> bytes);

}  // namespace orr
