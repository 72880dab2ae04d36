#include "platform/image_decode.hpp"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <spng.h>
#include <turbojpeg.h>

// TGA only, with our own size limit, private to this file.
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_THREAD_LOCALS
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace orr::platform {

namespace {

Result<void> check_size(std::uint64_t width, std::uint64_t height, std::string_view codec) {
    if (width > IMAGE_DECODE_MAX_SIDE || height > IMAGE_DECODE_MAX_SIDE)
        return make_error(fmt::format("{} image too large: {}x{}", codec, width, height));
    if (width * height * 4 > IMAGE_DECODE_MAX_BYTES)
        return make_error(fmt::format("{} image exceeds the memory limit", codec));
    return {};
}

struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};
struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};
struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

Result<Image> decode_tga(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return make_error("TGA data too large");
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4));
    if (!pixels) return make_error(fmt::format("TGA decoding failed: {}", stbi_failure_reason()));
    TRY(check_size(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), "TGA"));
    Image image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.pixels.assign(pixels.get(), pixels.get() + std::size_t(image.width) * image.height * 4);
    return image;
}

Result<Image> decode_jpeg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > ULONG_MAX) return make_error("JPEG data too large");
    std::unique_ptr<void, TjFree> handle(tjInitDecompress());
    if (!handle) return make_error("JPEG decoder unavailable");
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(bytes.size()), &w, &h, &subsampling,
                            &colorspace) != 0)
        return make_error(fmt::format("JPEG decoding failed: {}", tjGetErrorStr2(handle.get())));
    if (w <= 0 || h <= 0) return make_error("JPEG decoding failed: no pixels");
    // TurboJPEG has no allocation limit of its own: the header decides.
    TRY(check_size(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), "JPEG"));
    Image image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.pixels.resize(std::size_t(image.width) * image.height * 4);
    if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(bytes.size()), image.pixels.data(), w, 0, h,
                      TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0) {
        if (tjGetErrorCode(handle.get()) == TJERR_FATAL)
            return make_error(fmt::format("JPEG decoding failed: {}", tjGetErrorStr2(handle.get())));
    }
    return image;
}

Result<Image> decode_png(std::span<const std::uint8_t> bytes) {
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    if (!ctx) return make_error("PNG decoder unavailable");
    spng_set_image_limits(ctx.get(), IMAGE_DECODE_MAX_SIDE, IMAGE_DECODE_MAX_SIDE);
    spng_set_chunk_limits(ctx.get(), static_cast<std::size_t>(IMAGE_DECODE_MAX_BYTES),
                          static_cast<std::size_t>(IMAGE_DECODE_MAX_BYTES));
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    if (int e = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()); e != 0)
        return make_error(fmt::format("PNG decoding failed: {}", spng_strerror(e)));
    spng_ihdr ihdr{};
    if (int e = spng_get_ihdr(ctx.get(), &ihdr); e != 0)
        return make_error(fmt::format("PNG decoding failed: {}", spng_strerror(e)));
    TRY(check_size(ihdr.width, ihdr.height, "PNG"));
    std::size_t size = 0;
    if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size); e != 0)
        return make_error(fmt::format("PNG decoding failed: {}", spng_strerror(e)));
    if (size != std::size_t(ihdr.width) * ihdr.height * 4) return make_error("PNG decoding failed: unexpected size");
    Image image;
    image.width = ihdr.width;
    image.height = ihdr.height;
    image.pixels.resize(size);
    if (int e = spng_decode_image(ctx.get(), image.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS); e != 0)
        return make_error(fmt::format("PNG decoding failed: {}", spng_strerror(e)));
    return image;
}

}  // namespace orr::platform
