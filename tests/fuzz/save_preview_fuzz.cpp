// fuzz-libs: orr_save_preview orr_platform
// fuzz-seeds: preview
// Arbitrary bytes as a save's preview picture: refused or decoded within its caps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "save_preview/save_preview.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = orr::decode_save_preview(std::span<const std::uint8_t>(data, size));
    if (!image) return 0;
    if (image->width > orr::SAVE_PREVIEW_MAX_WIDTH || image->height > orr::SAVE_PREVIEW_MAX_HEIGHT) std::abort();
    if (image->pixels.size() != std::size_t{image->width} * image->height * 4) std::abort();
    return 0;
}
