// fuzz-libs: orr_platform
// fuzz-seeds: tga
// Arbitrary bytes as a TGA image.
#include "decoded_image_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return check_decoded_image(orr::platform::decode_tga, data, size);
}
