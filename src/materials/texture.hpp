// Textures of the pack: finding the file a texture name stands for, and
// decoding FTX (our raw RGBA format), TGA, JPEG and PNG files into pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "materials/material.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::uint32_t MAX_TEXTURE_SIDE = 4096;

// RGBA8 rows in file order (top first for the codecs).
struct TextureImage {
    std::vector<std::uint8_t> pixels;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

Result<TextureImage> parse_ftx_texture(std::span<const std::uint8_t> bytes);

// The decoder follows the last four bytes of the path as given.
Result<TextureImage> decode_texture_file(AssetPack& pack, std::string_view path);

// The first existing file for the name: the material's images first, then the
// name itself, each tried as FTX, TGA, JPEG and PNG. Never decodes.
std::optional<std::string> resolve_texture_path(const AssetPack& pack, std::string_view name,
                                                const MaterialTable& materials);

}  // namespace orr
