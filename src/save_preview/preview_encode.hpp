// Making a save's preview picture: the last game frame (before the HUD) is
// kept in a texture every frame; writing a save turns it into a 320 x 240
// baseline JPEG at quality 85 of at most 131,072 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/error.hpp"
#include "platform/gpu.hpp"
#include "platform/types.hpp"

namespace orr {

inline constexpr std::uint32_t SAVE_PREVIEW_WIDTH = 320;
inline constexpr std::uint32_t SAVE_PREVIEW_HEIGHT = 240;
inline constexpr int SAVE_PREVIEW_QUALITY = 85;

// Copies the screen into the target, making a new one when the drawable size changed.
void grab_frame_preview(platform::Gpu& gpu, std::optional<platform::Texture>& target);

// RGBA resized to width x height with a triangle filter, the aspect ratio ignored.
platform::Image resize_triangle(const platform::Image& image, std::uint32_t width, std::uint32_t height);

// Read-back rows (bottom row first) to preview bytes.
Result<std::vector<std::uint8_t>> encode_preview_image(const platform::Image& bottom_up);

// None without a target (no frame drawn yet).
Result<std::optional<std::vector<std::uint8_t>>> encode_save_preview(platform::Gpu& gpu,
                                                                      const std::optional<platform::Texture>& target);

}  // namespace orr
