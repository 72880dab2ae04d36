// What any image decoder must give for arbitrary bytes: an error with a
// message, or an image within the limits whose pixels fill it exactly.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/image_decode.hpp"

inline int check_decoded_image(orr::Result<orr::platform::Image> (*decode)(std::span<const std::uint8_t>),
                               const std::uint8_t* data, std::size_t size) {
    using orr::platform::IMAGE_DECODE_MAX_SIDE;
    auto image = decode(std::span(data, size));
    if (!image) {
        if (image.error().message().empty()) std::abort();
        return 0;
    }
    if (image->width == 0 || image->height == 0 || image->width > IMAGE_DECODE_MAX_SIDE ||
        image->height > IMAGE_DECODE_MAX_SIDE)
        std::abort();
    if (image->pixels.size() != std::size_t(image->width) * image->height * 4) std::abort();
    return 0;
}
