#include "platform/image_decode.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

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

// Bytes per stored value for a TGA field of `bits` bits, as the TGA reader
// takes them (15 and 16 bits are two bytes); 0 for a depth it cannot read.
std::uint64_t tga_value_bytes(unsigned bits) {
    switch (bits) {
        case 8: return 1;
        case 15:
        case 16: return 2;
        case 24: return 3;
        case 32: return 4;
        default: return 0;
    }
}

// The TGA reader fills what a short file lacks with whatever memory held, so
// the bytes the header promises are counted here before it allocates: the
// id, the palette, then every pixel (plain) or every packet (run-length).
Result<void> check_tga_length(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t HEADER = 18;
    if (bytes.size() < HEADER) return make_error("TGA decoding failed: truncated header");
    auto u16 = [&](std::size_t at) { return unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8; };
    const bool indexed = bytes[1] != 0;
    const bool rle = bytes[2] >= 8;
    const std::uint64_t width = u16(12), height = u16(14);
    TRY(check_size(width, height, "TGA"));
    const std::uint64_t pixel = indexed ? (bytes[16] == 8 ? 1 : 2) : tga_value_bytes(bytes[16]);
    // Formats the reader refuses anyway are left to it and its message.
    if (pixel == 0 || (indexed && tga_value_bytes(bytes[7]) == 0)) return {};
    std::uint64_t need = HEADER + bytes[0];
    if (indexed) need += u16(3) + std::uint64_t(u16(5)) * tga_value_bytes(bytes[7]);
    const std::uint64_t pixels = width * height;
    if (!rle) {
        need += pixels * pixel;
    } else {
        // A repeat packet stores one pixel, a literal packet each of its own.
        for (std::uint64_t done = 0; done < pixels;) {
            if (need >= bytes.size()) {
                need = bytes.size() + 1;
                break;
            }
            const std::uint8_t packet = bytes[need];
            const std::uint64_t count = (packet & 0x7fu) + 1u;
            need += 1 + ((packet & 0x80u) ? pixel : std::min(count, pixels - done) * pixel);
            done += count;
        }
    }
    if (need > bytes.size())
        return make_error(fmt::format("TGA decoding failed: {} bytes hold less than the {}x{} image declared",
                                      bytes.size(), width, height));
    return {};
}

// A JPEG's scans end in the end-of-image marker; a file cut short has none,
// and the decoder would make up the missing rows. Segments are walked to the
// first scan so that a thumbnail's own end marker inside a header segment
// does not count. Files this walk cannot follow are left to the decoder.
Result<void> check_jpeg_end(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xff || bytes[1] != 0xd8) return {};
    std::size_t at = 2;
    for (;;) {
        while (at + 1 < bytes.size() && bytes[at] == 0xff && bytes[at + 1] == 0xff) ++at;
        if (at + 3 >= bytes.size() || bytes[at] != 0xff) return {};
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xda) break;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        at += 2 + (std::size_t(bytes[at + 2]) << 8 | bytes[at + 3]);
    }
    // Inside a scan a 0xff data byte is always followed by 0: a 0xff 0xd9 pair
    // is the marker itself.
    for (std::size_t i = at + 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xd9) return {};
    return make_error("JPEG decoding failed: the file ends before its image data");
}

// Deflate cannot shrink data more than 1032 to 1, so the compressed rows of
// a PNG take at least that share of the filtered image.
constexpr std::uint64_t DEFLATE_MAX_RATIO = 1032;

Result<void> check_png_length(std::span<const std::uint8_t> bytes, const spng_ihdr& ihdr) {
    unsigned channels = 1;
    switch (ihdr.color_type) {
        case SPNG_COLOR_TYPE_TRUECOLOR: channels = 3; break;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: channels = 2; break;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: channels = 4; break;
        default: break;
    }
    const std::uint64_t row = (std::uint64_t(ihdr.width) * channels * ihdr.bit_depth + 7) / 8;
    const std::uint64_t filtered = std::uint64_t(ihdr.height) * (1 + row);
    if (std::uint64_t(bytes.size()) < filtered / DEFLATE_MAX_RATIO)
        return make_error(fmt::format("PNG decoding failed: {} bytes hold less than the {}x{} image declared",
                                      bytes.size(), ihdr.width, ihdr.height));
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
    TRY(check_tga_length(bytes));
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
    TRY(check_jpeg_end(bytes));
    Image image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.pixels.resize(std::size_t(image.width) * image.height * 4);
    if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(bytes.size()), image.pixels.data(), w, 0, h,
                      TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0) {
        // Other warnings leave a whole picture; running out of data does not.
        const std::string_view message = tjGetErrorStr2(handle.get());
        if (tjGetErrorCode(handle.get()) == TJERR_FATAL || message.find("premature end") != std::string_view::npos ||
            message.find("Premature end") != std::string_view::npos)
            return make_error(fmt::format("JPEG decoding failed: {}", message));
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
    TRY(check_png_length(bytes, ihdr));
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
    // The rows can be complete in a file cut short: it must still hold its
    // whole end chunk (whose checksum the decoder does not read).
    if (int e = spng_decode_chunks(ctx.get()); e != 0)
        return make_error(fmt::format("PNG decoding failed: {}", spng_strerror(e)));
    static constexpr std::uint8_t IEND[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    if (std::search(bytes.begin(), bytes.end(), std::begin(IEND), std::end(IEND)) == bytes.end())
        return make_error("PNG decoding failed: the file ends before its end chunk");
    return image;
}

}  // namespace orr::platform
