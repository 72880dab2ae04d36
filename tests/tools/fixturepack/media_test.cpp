#include <gtest/gtest.h>

#include "fixturepack/image.hpp"
#include "fixturepack/wav.hpp"
#include "le.hpp"
#include "tools_run.hpp"

namespace orr::fixturepack {
namespace {

using test::slice;

TEST(Image, TgaHeaderAndFirstPixelGolden) {
    auto im = checker_image(3, 2, {10, 20, 30, 255}, {200, 100, 50, 128}, 1).value();
    auto tga = write_tga(im);
    ASSERT_TRUE(tga);
    const Bytes header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0x28};
    EXPECT_EQ(slice(*tga, 0, 18), header);
    ASSERT_EQ(tga->size(), 18u + 3 * 2 * 4);
    // BGRA, top row first: (0,0) is colour a, (1,0) colour b, (0,1) colour b.
    EXPECT_EQ(slice(*tga, 18, 8), (Bytes{30, 20, 10, 255, 50, 100, 200, 128}));
    EXPECT_EQ(slice(*tga, 18 + 12, 4), (Bytes{50, 100, 200, 128}));
}

TEST(Image, FtxLayout) {
    auto ftx = write_ftx(solid_image(2, 2, {1, 2, 3, 4}).value());
    ASSERT_TRUE(ftx);
    ASSERT_EQ(ftx->size(), 28u);
    EXPECT_EQ(slice(*ftx, 0, 16), (Bytes{2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
}

TEST(Image, DiscFadesFromItsCentre) {
    const auto im = disc_image(4, 4, {10, 20, 30, 200}).value();
    ASSERT_EQ(im.rgba.size(), 4u * 4 * 4);
    auto alpha = [&](std::uint32_t x, std::uint32_t y) { return im.rgba[(y * 4 + x) * 4 + 3]; };
    // The centre pixels lie 0.707 from the centre of a radius-2 disc; the corners outside it.
    EXPECT_EQ(alpha(1, 1), 129);
    EXPECT_EQ(alpha(2, 2), 129);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(3, 0), 0);
    EXPECT_EQ(im.rgba[0], 10);
    EXPECT_FALSE(disc_image(0, 4, {}));
}

TEST(Image, RefusesSidesOutsideTheLimits) {
    EXPECT_FALSE(solid_image(0, 4, {}));
    EXPECT_FALSE(solid_image(4097, 1, {}));
    EXPECT_FALSE(checker_image(4, 4, {}, {}, 0));
    Image bad{2, 2, Bytes(3)};
    EXPECT_FALSE(write_png(bad));
}

TEST(Image, PngChunksCarryValidCrcs) {
    auto png = write_png(solid_image(4, 4, {255, 0, 0, 255}).value());
    ASSERT_TRUE(png);
    // IHDR: length 13, type, data, CRC over type + data.
    EXPECT_EQ(slice(*png, 8, 8), (Bytes{0, 0, 0, 13, 'I', 'H', 'D', 'R'}));
    const Bytes ihdr = slice(*png, 12, 17);
    const std::uint32_t crc = crc32(ihdr);
    EXPECT_EQ(slice(*png, 29, 4), (Bytes{std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8), std::uint8_t(crc)}));
    EXPECT_EQ(slice(*png, png->size() - 12, 12), (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

// ImageMagick reads every format back with the sizes and colours written.
TEST(Image, IdentifyAndConvertReadEveryFormat) {
    const auto dir = test::scratch("images");
    const auto im = checker_image(16, 8, {200, 40, 40, 255}, {40, 40, 200, 255}, 8).value();
    for (const char* name : {"a.tga", "a.png", "a.jpg"}) {
        const auto path = dir / name;
        ASSERT_TRUE(write_file(path, write_image_for(name, im).value()));
        auto id = test::run_tool("identify -format '%w %h' " + path.string());
        EXPECT_EQ(id.status, 0) << name << id.output;
        EXPECT_EQ(id.output, "16 8") << name;
        // Left block colour a, right block colour b (JPEG within rounding).
        for (auto [x, r, b] : {std::tuple{3, 200, 40}, std::tuple{12, 40, 200}}) {
            auto px = test::run_tool("convert " + path.string() + " -format '%[fx:int(255*p{" + std::to_string(x) +
                                     ",4}.r)] %[fx:int(255*p{" + std::to_string(x) + ",4}.b)]' info:");
            ASSERT_EQ(px.status, 0) << px.output;
            int rr = -1, bb = -1;
            ASSERT_EQ(std::sscanf(px.output.c_str(), "%d %d", &rr, &bb), 2) << px.output;
            EXPECT_NEAR(rr, r, 3) << name << " x=" << x;
            EXPECT_NEAR(bb, b, 3) << name << " x=" << x;
        }
    }
}

TEST(Wav, HeaderGolden) {
    SoundSpec s;
    s.duration_ms = 20;  // 441 frames
    s.rate = 22050;
    s.channels = 2;
    auto wav = write_wav(s);
    ASSERT_TRUE(wav);
    test::Le h;
    h.s("RIFF", 4);
    h.i(36 + 441 * 4).s("WAVE", 4).s("fmt ", 4).i(16);
    h.b.insert(h.b.end(), {1, 0, 2, 0});
    h.i(22050).i(22050 * 4);
    h.b.insert(h.b.end(), {4, 0, 16, 0});
    h.s("data", 4).i(441 * 4);
    EXPECT_EQ(slice(*wav, 0, 44), h.b);
    EXPECT_EQ(wav->size(), 44u + 441u * 4u);
}

TEST(Wav, RefusesInexactOrSilentSpecs) {
    struct Case {
        SoundSpec spec;
        const char* why;
    };
    const Case cases[] = {
        {{.duration_ms = 1, .rate = 22050}, "22.05 frames"},
        {{.duration_ms = 0}, "empty"},
        {{.duration_ms = 100, .amplitude = 0.0}, "silent"},
        {{.duration_ms = 100, .channels = 3}, "channels"},
        {{.frequency = 20000, .duration_ms = 100, .rate = 22050}, "above half the rate"},
    };
    for (const auto& c : cases) EXPECT_FALSE(write_wav(c.spec)) << c.why;
}

TEST(Wav, FileAndSoxAcceptWithExactDuration) {
    const auto dir = test::scratch("wav");
    struct Case {
        SoundSpec spec;
        const char* samples;
    };
    const Case cases[] = {
        {{.waveform = Waveform::tone, .duration_ms = 500, .rate = 22050, .channels = 1}, "11025"},
        {{.waveform = Waveform::noise, .duration_ms = 250, .rate = 44100, .channels = 2, .seed = 7}, "11025"},
    };
    int i = 0;
    for (const auto& c : cases) {
        const auto path = dir / ("s" + std::to_string(i++) + ".wav");
        auto bytes = write_wav(c.spec);
        ASSERT_TRUE(bytes);
        // Not silent: some sample reaches a third of the amplitude.
        int peak = 0;
        for (std::size_t k = 44; k + 1 < bytes->size(); k += 2)
            peak = std::max(peak, std::abs(int(std::int16_t((*bytes)[k] | (*bytes)[k + 1] << 8))));
        EXPECT_GT(peak, 32767 / 6);
        ASSERT_TRUE(write_file(path, *bytes));
        auto f = test::run_tool("file -b " + path.string());
        EXPECT_NE(f.output.find("WAVE audio"), std::string::npos) << f.output;
        EXPECT_NE(f.output.find("16 bit"), std::string::npos) << f.output;
        auto sox = test::run_tool("sox --i -s " + path.string());
        EXPECT_EQ(sox.status, 0) << sox.output;
        EXPECT_EQ(sox.output, std::string(c.samples) + "\n");
    }
}

TEST(Mp3, FileSeesLayerThreeAndTheBytesRepeat) {
    const auto dir = test::scratch("mp3");
    const SoundSpec spec{.duration_ms = 500, .rate = 44100, .channels = 2};
    auto mp3 = write_mp3(spec);
    ASSERT_TRUE(mp3) << mp3.error().full();
    EXPECT_EQ(write_mp3(spec).value(), *mp3);
    ASSERT_TRUE(write_file(dir / "a.mp3", *mp3));
    auto f = test::run_tool("file -b " + (dir / "a.mp3").string());
    EXPECT_NE(f.output.find("MPEG ADTS, layer III"), std::string::npos) << f.output;
    EXPECT_NE(f.output.find("44.1 kHz"), std::string::npos) << f.output;
    // The entry's extension picks the writer; bad specs are refused alike.
    EXPECT_EQ(write_sound_for("sound/music/a.mp3", spec).value(), *mp3);
    EXPECT_EQ(write_sound_for("sound/a.wav", spec).value(), write_wav(spec).value());
    EXPECT_FALSE(write_mp3({.duration_ms = 1, .rate = 22050}));
}

}  // namespace
}  // namespace orr::fixturepack
