// fuzz-libs: orr_platform
// fuzz-seeds: jpeg
// Arbitrary bytes as a JPEG image.
#include "decoded_image_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return check_decoded_image(orr::platform::decode_jpeg, data, size);
}
