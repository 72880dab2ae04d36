// fuzz-libs: orr_platform
// fuzz-seeds: png
// Arbitrary bytes as a PNG image.
#include "decoded_image_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return check_decoded_image(orr::platform::decode_png, data, size);
}
