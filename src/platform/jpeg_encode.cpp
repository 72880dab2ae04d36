#include "platform/jpeg_encode.hpp"

#include <climits>
#include <memory>

#include <fmt/format.h>
#include <turbojpeg.h>

namespace orr::platform {

namespace {
struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};
struct TjBufferFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
}  // namespace

Result<std::vector<std::uint8_t>> encode_jpeg_rgb(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgb, int quality) {
    if (width == 0 || height == 0 || width > INT_MAX / 3 || height > INT_MAX / width / 3)
        return make_error("JPEG image has no pixels or is too large");
    if (rgb.size() < std::size_t{width} * height * 3) return make_error("JPEG image is cut short");
    std::unique_ptr<void, TjFree> handle(tjInitCompress());
    if (!handle) return make_error("JPEG encoder unavailable");
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Without TJFLAG_PROGRESSIVE the file is baseline with the standard Huffman tables.
    const int failed = tjCompress2(handle.get(), rgb.data(), static_cast<int>(width), 0, static_cast<int>(height),
                                   TJPF_RGB, &out, &size, TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
    std::unique_ptr<unsigned char, TjBufferFree> owned(out);
    if (failed != 0) return make_error(fmt::format("JPEG encoding failed: {}", tjGetErrorStr2(handle.get())));
    return std::vector<std::uint8_t>(out, out + size);
}

}  // namespace orr::platform
