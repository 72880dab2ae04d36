// Tiny textures: RGBA images from simple patterns, written as TGA, FTX, PNG or JPEG.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "bytes.hpp"

namespace orr::fixturepack {

using Rgba = std::array<std::uint8_t, 4>;

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes rgba;  // top row first
};

inline constexpr std::uint32_t MAX_IMAGE_SIDE = 4096;

Result<Image> solid_image(std::uint32_t width, std::uint32_t height, Rgba colour);
Result<Image> checker_image(std::uint32_t width, std::uint32_t height, Rgba a, Rgba b, std::uint32_t cell);
// A panel: `fill` inside a `border`-pixel rim of colour `rim`.
Result<Image> frame_image(std::uint32_t width, std::uint32_t height, Rgba rim, Rgba fill, std::uint32_t border);

// A round sprite: `colour` at the centre, its alpha falling linearly to 0 at
// the rim of the largest circle that fits.
Result<Image> disc_image(std::uint32_t width, std::uint32_t height, Rgba colour);

// Uncompressed true-colour TGA, 32 bits, top-left origin.
Result<Bytes> write_tga(const Image& image);
// The raw RGBA format: width, height, a reserved word, then the pixels.
Result<Bytes> write_ftx(const Image& image);
// 8-bit RGBA PNG, one IDAT, no filtering.
Result<Bytes> write_png(const Image& image);
// Baseline JPEG, YCbCr 4:4:4: each 8x8 block keeps only its average colour
// (all-ones quantisation, no AC terms), which suits flat fixture patterns.
Result<Bytes> write_jpeg(const Image& image);

// By the last four bytes of the entry name, as the engine chooses its decoder:
// ".ftx", ".tga", ".jpg"; anything else is written as PNG.
Result<Bytes> write_image_for(std::string_view entry_name, const Image& image);

}  // namespace orr::fixturepack
