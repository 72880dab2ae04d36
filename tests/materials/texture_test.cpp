#include "materials/texture.hpp"

#include <gtest/gtest.h>

#include "fixturepack/image.hpp"
#include "test_pack.hpp"

namespace orr {
namespace {

namespace fx = fixturepack;

fx::Bytes ftx_bytes(std::uint32_t w, std::uint32_t h, std::size_t payload) {
    fx::ByteWriter out;
    out.u32(w);
    out.u32(h);
    out.u32(0);
    for (std::size_t i = 0; i < payload; ++i) out.u8(static_cast<std::uint8_t>(i));
    return out.take();
}

fx::Image checker() { return fx::checker_image(16, 8, {255, 0, 0, 255}, {0, 0, 255, 128}, 8).value(); }

TEST(FtxTexture, ReadsPixelsAsStored) {
    auto image = parse_ftx_texture(ftx_bytes(2, 2, 16));
    ASSERT_TRUE(image) << image.error().full();
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    ASSERT_EQ(image->pixels.size(), 16u);
    EXPECT_EQ(image->pixels[15], 15);
}

TEST(FtxTexture, Faults) {
    struct Case {
        fx::Bytes bytes;
        std::string message;
    };
    const Case cases[] = {
        {fx::Bytes(11, 0), "Truncated FTX header"},
        {ftx_bytes(2, 2, 15), "FTX payload size mismatch: 27 versus 28"},
        {ftx_bytes(2, 2, 17), "FTX payload size mismatch: 29 versus 28"},
        {ftx_bytes(4097, 1, 0), "Invalid or oversized FTX dimensions: 4097x1"},
        {ftx_bytes(0, 5, 0), "Invalid or oversized FTX dimensions: 0x5"},
        {ftx_bytes(0xFFFFFFFF, 0xFFFFFFFF, 0), "Invalid or oversized FTX dimensions: 4294967295x4294967295"},
        // A header claiming the largest image, and nothing after it.
        {ftx_bytes(4096, 4096, 0), "FTX payload size mismatch: 12 versus 67108876"},
    };
    for (const auto& c : cases) {
        auto image = parse_ftx_texture(c.bytes);
        ASSERT_FALSE(image) << c.message;
        EXPECT_EQ(image.error().full(), c.message);
    }
}

TEST(TextureDecoding, EveryFormatGivesTheSamePixels) {
    const fx::Image source = checker();
    test::TestPack pack({{"t/a.ftx", fx::write_ftx(source).value()},
                         {"t/a.tga", fx::write_tga(source).value()},
                         {"t/a.png", fx::write_png(source).value()},
                         {"t/a.jpg", fx::write_jpeg(fx::solid_image(16, 8, {10, 200, 30, 255}).value()).value()}});
    for (auto path : {"t/a.ftx", "t/a.tga", "t/a.png"}) {
        auto image = decode_texture_file(pack.pack(), path);
        ASSERT_TRUE(image) << path << ": " << image.error().full();
        EXPECT_EQ(image->width, 16) << path;
        EXPECT_EQ(image->height, 8) << path;
        EXPECT_EQ(image->pixels, source.rgba) << path;
    }
    auto jpeg = decode_texture_file(pack.pack(), "t/a.jpg");
    ASSERT_TRUE(jpeg) << jpeg.error().full();
    ASSERT_EQ(jpeg->pixels.size(), 16u * 8 * 4);
    EXPECT_NEAR(jpeg->pixels[0], 10, 3);
    EXPECT_NEAR(jpeg->pixels[1], 200, 3);
    EXPECT_NEAR(jpeg->pixels[2], 30, 3);
    EXPECT_EQ(jpeg->pixels[3], 255);
}

TEST(TextureDecoding, DecoderFollowsTheExactExtension) {
    const fx::Bytes png = fx::write_png(checker()).value();
    test::TestPack pack({{"t/png_as.tga", png},
                         {"t/upper.TGA", png},
                         {"t/four.jpeg", png},
                         {"t/bad.ftx", fx::Bytes(11, 7)},
                         {"t/bad.png", test::bytes_of("not an image")},
                         {"t/bad.jpg", test::bytes_of("not an image")}});
    // The TGA decoder refuses PNG bytes; upper-case and four-letter
    // extensions go to the PNG decoder, which reads them.
    EXPECT_FALSE(decode_texture_file(pack.pack(), "t/png_as.tga"));
    EXPECT_TRUE(decode_texture_file(pack.pack(), "t/upper.TGA"));
    EXPECT_TRUE(decode_texture_file(pack.pack(), "t/four.jpeg"));
    auto ftx = decode_texture_file(pack.pack(), "t/bad.ftx");
    ASSERT_FALSE(ftx);
    EXPECT_EQ(ftx.error().full(), "t/bad.ftx: Truncated FTX header");
    EXPECT_FALSE(decode_texture_file(pack.pack(), "t/bad.png"));
    EXPECT_FALSE(decode_texture_file(pack.pack(), "t/bad.jpg"));
    auto missing = decode_texture_file(pack.pack(), "t/none.png");
    EXPECT_FALSE(missing);
}

TEST(TextureDecoding, CutFilesAreErrorsInEveryFormat) {
    const fx::Image source = checker();
    struct Case {
        std::string path;
        fx::Bytes whole;
    };
    const Case cases[] = {
        {"t/cut.ftx", fx::write_ftx(source).value()},
        {"t/cut.tga", fx::write_tga(source).value()},
        {"t/cut.jpg", fx::write_jpeg(source).value()},
        {"t/cut.png", fx::write_png(source).value()},
    };
    for (const auto& c : cases) {
        for (std::size_t keep : {c.whole.size() / 2, c.whole.size() - 1}) {
            test::TestPack pack({{c.path, fx::Bytes(c.whole.begin(), c.whole.begin() + keep)}});
            auto image = decode_texture_file(pack.pack(), c.path);
            EXPECT_FALSE(image) << c.path << " cut to " << keep << " bytes";
        }
    }
}

TEST(TextureDecoding, OversizedCodecImagesAreRefusedBeforeDecoding) {
    // Header-only images that claim 5000 pixels across.
    fx::ByteWriter tga;
    for (std::uint8_t b : {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}) tga.u8(b);
    tga.u16(5000);
    tga.u16(1);
    tga.u8(32);
    tga.u8(0x28);
    tga.zeros(64);
    auto big_png = fx::write_png(fx::solid_image(1, 1, {1, 2, 3, 4}).value()).value();
    // IHDR width at offset 16 (big-endian), then fix the IHDR CRC.
    big_png[16] = 0;
    big_png[17] = 0;
    big_png[18] = 0x13;
    big_png[19] = 0x88;
    const std::uint32_t crc = fx::crc32(std::span(big_png).subspan(12, 17));
    big_png[29] = static_cast<std::uint8_t>(crc >> 24);
    big_png[30] = static_cast<std::uint8_t>(crc >> 16);
    big_png[31] = static_cast<std::uint8_t>(crc >> 8);
    big_png[32] = static_cast<std::uint8_t>(crc);
    test::TestPack pack({{"big.tga", tga.take()}, {"big.png", big_png}});
    EXPECT_FALSE(decode_texture_file(pack.pack(), "big.tga"));
    auto png = decode_texture_file(pack.pack(), "big.png");
    ASSERT_FALSE(png);
    EXPECT_NE(png.error().full().find("limit"), std::string::npos) << png.error().full();
}

TEST(TextureResolution, SearchOrder) {
    const fx::Bytes any = test::bytes_of("x");
    test::TestPack pack({{"textures/wall.ftx", any},
                         {"textures/wall.tga", any},
                         {"textures/only.png", any},
                         {"textures/alt_img.jpg", any},
                         {"textures/v1.0/img.tga", any},
                         {"textures/v1.tga", any}});
    auto materials = parse_material_script("textures/shiny { { map textures/alt_img.tga } }").value();
    struct Case {
        std::string name;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"/Textures/WALL.TGA", "textures/wall.ftx"},
        {"textures/only", "textures/only.png"},
        {"textures/shiny", "textures/alt_img.jpg"},
        {"textures/shiny.tga", "textures/alt_img.jpg"},
        // The last dot may sit in a folder name.
        {"textures/v1.0/img", "textures/v1.tga"},
        {"textures/none", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_texture_path(pack.pack(), c.name, materials), c.path) << c.name;
    EXPECT_EQ(resolve_texture_path(pack.pack(), "textures/shiny", MaterialTable{}), std::nullopt);
}

}  // namespace
}  // namespace orr
