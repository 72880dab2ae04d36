// Short and cut image files: every decoder must refuse them instead of making
// up the pixels the file lacks.
#include "platform/image_decode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixturepack/bytes.hpp"
#include "fixturepack/image.hpp"

namespace orr::platform {
namespace {

namespace fx = fixturepack;
using Bytes = fx::Bytes;

const fx::Image& checker() {
    static const fx::Image image =
        fx::checker_image(64, 64, {200, 30, 40, 255}, {10, 220, 90, 128}, 8).value();
    return image;
}

Bytes head(const Bytes& bytes, std::size_t n) { return Bytes(bytes.begin(), bytes.begin() + std::min(n, bytes.size())); }

// Offset of the first two-byte marker 0xff `code`.
std::size_t marker_at(const Bytes& bytes, std::uint8_t code) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == code) return i;
    return bytes.size();
}

Bytes tga_header(std::uint8_t type, std::uint16_t w, std::uint16_t h, std::uint8_t bits, std::uint8_t id_length = 0,
                 std::uint16_t palette_length = 0, std::uint8_t palette_bits = 0) {
    fx::ByteWriter out;
    out.u8(id_length);
    out.u8(palette_length > 0 ? 1 : 0);
    out.u8(type);
    out.u16(0);
    out.u16(palette_length);
    out.u8(palette_bits);
    out.u16(0);
    out.u16(0);
    out.u16(w);
    out.u16(h);
    out.u8(bits);
    out.u8(0x28);  // top-left origin, 8 alpha bits
    out.zeros(id_length);
    return out.take();
}

Bytes append(Bytes bytes, std::initializer_list<std::uint8_t> more) {
    bytes.insert(bytes.end(), more);
    return bytes;
}

// 4 x 4 run-length TGA, 32 bits: one repeated pixel for all sixteen.
Bytes rle_tga() { return append(tga_header(10, 4, 4, 32), {0x8f, 1, 2, 3, 255}); }

// 2 x 2 colour-mapped TGA: a two-entry 24-bit palette, then 8-bit indices.
Bytes indexed_tga() {
    return append(tga_header(1, 2, 2, 8, 3, 2, 24), {9, 8, 7, 60, 50, 40, 0, 1, 1, 0});
}

// A PNG header for an RGBA image of the given size and nothing after it.
Bytes png_header_only(std::uint32_t w, std::uint32_t h) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13};
    const std::size_t type_at = out.size();
    Bytes chunk = {'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(v >> shift));
    for (std::uint8_t b : {8, 6, 0, 0, 0}) chunk.push_back(b);
    out.insert(out.end(), chunk.begin(), chunk.end());
    const std::uint32_t crc = fx::crc32(std::span(out).subspan(type_at));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(crc >> shift));
    return out;
}

using Decoder = std::function<Result<Image>(std::span<const std::uint8_t>)>;

TEST(ImageDecode, WholeFilesDecode) {
    struct Case {
        const char* what;
        Decoder decode;
        Bytes bytes;
        std::uint32_t width, height;
        std::vector<std::uint8_t> first_pixel;
    };
    const Bytes tga = fx::write_tga(checker()).value();
    const Bytes png = fx::write_png(checker()).value();
    const Bytes jpeg = fx::write_jpeg(fx::solid_image(64, 64, {10, 200, 30, 255}).value()).value();
    const Case cases[] = {
        {"plain TGA", decode_tga, tga, 64, 64, {200, 30, 40, 255}},
        {"run-length TGA", decode_tga, rle_tga(), 4, 4, {3, 2, 1, 255}},
        {"colour-mapped TGA", decode_tga, indexed_tga(), 2, 2, {7, 8, 9, 255}},
        {"PNG", decode_png, png, 64, 64, {200, 30, 40, 255}},
        {"JPEG", decode_jpeg, jpeg, 64, 64, {}},
    };
    for (const Case& c : cases) {
        auto image = c.decode(c.bytes);
        ASSERT_TRUE(image) << c.what << ": " << image.error().full();
        EXPECT_EQ(image->width, c.width) << c.what;
        EXPECT_EQ(image->height, c.height) << c.what;
        ASSERT_EQ(image->pixels.size(), std::size_t(c.width) * c.height * 4) << c.what;
        if (!c.first_pixel.empty()) {
            EXPECT_EQ(std::vector<std::uint8_t>(image->pixels.begin(), image->pixels.begin() + 4), c.first_pixel)
                << c.what;
        }
    }
    // The whole checker, not only its first pixel.
    EXPECT_EQ(decode_tga(tga)->pixels, checker().rgba);
    EXPECT_EQ(decode_png(png)->pixels, checker().rgba);
}

TEST(ImageDecode, ShortFilesAreErrors) {
    struct Case {
        const char* what;
        Decoder decode;
        Bytes bytes;
        std::string message;  // a part of the error text
    };
    const Bytes tga = fx::write_tga(checker()).value();
    const Bytes png = fx::write_png(checker()).value();
    const Bytes jpeg = fx::write_jpeg(checker()).value();
    const std::size_t sos = marker_at(jpeg, 0xda);
    ASSERT_LT(sos, jpeg.size());
    // The scan header: marker, length, then what the length covers.
    const std::size_t scan_data = sos + 2 + (std::size_t(jpeg[sos + 2]) << 8 | jpeg[sos + 3]);
    const Case cases[] = {
        {"TGA, half the file", decode_tga, head(tga, tga.size() / 2), "bytes hold less than the 64x64 image"},
        {"TGA, one byte short", decode_tga, head(tga, tga.size() - 1), "bytes hold less than the 64x64 image"},
        {"TGA, header only", decode_tga, head(tga, 18), "18 bytes hold less than the 64x64 image"},
        {"TGA, 4096 x 4096 header only", decode_tga, tga_header(2, 4096, 4096, 32),
         "18 bytes hold less than the 4096x4096 image"},
        {"TGA, part of a header", decode_tga, head(tga, 17), "truncated header"},
        {"TGA, run-length pixel cut", decode_tga, head(rle_tga(), rle_tga().size() - 1),
         "bytes hold less than the 4x4 image"},
        {"TGA, run-length packets cover half", decode_tga, append(tga_header(10, 4, 4, 32), {0x87, 1, 2, 3, 255}),
         "bytes hold less than the 4x4 image"},
        {"TGA, literal packet cut", decode_tga,
         append(tga_header(10, 2, 1, 24), {0x01, 1, 2, 3, 4, 5}), "bytes hold less than the 2x1 image"},
        {"TGA, palette only", decode_tga, head(indexed_tga(), 18 + 3 + 6), "bytes hold less than the 2x2 image"},
        {"TGA, palette cut", decode_tga, head(indexed_tga(), 18 + 3 + 4), "bytes hold less than the 2x2 image"},
        {"JPEG, half the file", decode_jpeg, head(jpeg, jpeg.size() / 2), "ends before its image data"},
        {"JPEG, end marker lost", decode_jpeg, head(jpeg, jpeg.size() - 2), "ends before its image data"},
        {"JPEG, headers only", decode_jpeg, head(jpeg, scan_data), "ends before its image data"},
        {"JPEG, end marker right after the headers", decode_jpeg, append(head(jpeg, scan_data), {0xff, 0xd9}),
         "premature end"},
        {"JPEG, no scan", decode_jpeg, head(jpeg, sos), "JPEG decoding failed"},
        {"PNG, half the file", decode_png, head(png, png.size() / 2), "PNG decoding failed"},
        {"PNG, end chunk cut", decode_png, head(png, png.size() - 1), "PNG decoding failed"},
        {"PNG, end chunk lost", decode_png, head(png, png.size() - 12), "PNG decoding failed"},
        {"PNG, header only", decode_png, png_header_only(64, 64), "PNG decoding failed"},
        {"PNG, 4096 x 4096 header only", decode_png, png_header_only(4096, 4096),
         "33 bytes hold less than the 4096x4096 image"},
    };
    for (const Case& c : cases) {
        auto image = c.decode(c.bytes);
        if (image) {
            ADD_FAILURE() << c.what << ": decoded as " << image->width << "x" << image->height;
            continue;
        }
        EXPECT_NE(image.error().full().find(c.message), std::string::npos) << c.what << ": " << image.error().full();
    }
}

}  // namespace
}  // namespace orr::platform
