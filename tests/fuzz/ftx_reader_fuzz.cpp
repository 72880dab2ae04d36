// fuzz-libs: orr_materials orr_assets orr_bsp orr_platform
// fuzz-seeds: ftx
// Arbitrary bytes as an FTX texture: an error, or exactly the payload after
// the header as the pixels of an image within the limits.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "materials/texture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = orr::parse_ftx_texture(std::span(data, size));
    if (!image) {
        if (image.error().message().empty()) std::abort();
        return 0;
    }
    if (image->width == 0 || image->height == 0 || image->width > orr::MAX_TEXTURE_SIDE ||
        image->height > orr::MAX_TEXTURE_SIDE)
        std::abort();
    if (image->pixels.size() != std::size_t(image->width) * image->height * 4 || image->pixels.size() + 12 != size)
        std::abort();
    if (!std::equal(image->pixels.begin(), image->pixels.end(), data + 12)) std::abort();
    return 0;
}
