#include <algorithm>

#include <gtest/gtest.h>

#include "fixturepack/image.hpp"
#include "platform/headless.hpp"
#include "save_preview/preview_encode.hpp"
#include "save_preview/save_preview.hpp"

namespace orr {
namespace {

namespace fx = fixturepack;

fx::Bytes jpeg(std::uint32_t w, std::uint32_t h) {
    return fx::write_jpeg(fx::solid_image(w, h, {40, 90, 200, 255}).value()).value();
}

// The picture padded with comment segments after its start marker to exactly `size` bytes.
fx::Bytes padded(fx::Bytes image, std::size_t size) {
    fx::Bytes out(image.begin(), image.begin() + 2);
    std::size_t missing = size - image.size();
    while (missing > 0) {
        const std::size_t segment = std::min<std::size_t>(missing, 65537);
        const std::size_t body = segment < 4 ? 0 : segment - 4;
        if (segment < 4) break;
        out.insert(out.end(), {0xFF, 0xFE, static_cast<std::uint8_t>((body + 2) >> 8), static_cast<std::uint8_t>(body + 2)});
        out.insert(out.end(), body, 'x');
        missing -= segment;
    }
    out.insert(out.end(), image.begin() + 2, image.end());
    return out;
}

TEST(SavePreview, CapsAndTexture) {
    platform::NullGpu gpu;
    const fx::Bytes full = jpeg(320, 240);
    auto texture = load_save_preview_texture(gpu, full);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 320u);
    EXPECT_EQ(texture->height(), 240u);
    EXPECT_EQ(gpu.texture_filter(*texture), platform::TextureFilter::Linear);

    const fx::Bytes at_cap = padded(jpeg(16, 16), SAVE_PREVIEW_MAX_BYTES);
    ASSERT_EQ(at_cap.size(), SAVE_PREVIEW_MAX_BYTES);
    EXPECT_TRUE(decode_save_preview(at_cap)) << decode_save_preview(at_cap).error().full();
    const fx::Bytes over = padded(jpeg(16, 16), SAVE_PREVIEW_MAX_BYTES + 8);
    ASSERT_GT(over.size(), SAVE_PREVIEW_MAX_BYTES);
    EXPECT_EQ(decode_save_preview(over).error().full(), "Preview is too large");
    EXPECT_FALSE(load_save_preview_texture(gpu, over));

    EXPECT_EQ(decode_save_preview(jpeg(321, 240)).error().full(), "Preview of 321 x 240 is larger than 320 x 240");
    EXPECT_EQ(decode_save_preview(jpeg(320, 241)).error().full(), "Preview of 320 x 241 is larger than 320 x 240");
    fx::Bytes progressive = jpeg(16, 16);
    for (std::size_t i = 2; i + 1 < progressive.size(); ++i)
        if (progressive[i] == 0xFF && progressive[i + 1] == 0xC0) {
            progressive[i + 1] = 0xC2;
            break;
        }
    EXPECT_EQ(decode_save_preview(progressive).error().full(), "Preview is not a sequential JPEG image");
    // A second scan (here a copy of the first) is refused from the markers alone.
    fx::Bytes two_scans = jpeg(16, 16);
    for (std::size_t i = 2; i + 1 < two_scans.size(); ++i)
        if (two_scans[i] == 0xFF && two_scans[i + 1] == 0xDA) {
            const fx::Bytes scan(two_scans.begin() + static_cast<std::ptrdiff_t>(i), two_scans.end() - 2);
            two_scans.insert(two_scans.end() - 2, scan.begin(), scan.end());
            break;
        }
    EXPECT_EQ(decode_save_preview(two_scans).error().full(), "Preview JPEG has more than one scan");
    const fx::Bytes png = fx::write_png(fx::solid_image(16, 16, {1, 2, 3, 255}).value()).value();
    EXPECT_EQ(decode_save_preview(png).error().full(), "Preview is not a JPEG image");
    const fx::Bytes text = {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
    EXPECT_FALSE(load_save_preview_texture(gpu, text));
    EXPECT_FALSE(load_save_preview_texture(gpu, fx::Bytes{}));
}

// A frame as read back (bottom row first): top half red, bottom half blue.
platform::Image two_band_frame(std::uint32_t w, std::uint32_t h) {
    platform::Image image{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 255)};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &image.pixels[(std::size_t{y} * w + x) * 4];
            const bool bottom_row_half = y < h / 2;  // read-back rows run bottom-up
            p[0] = bottom_row_half ? 0 : 230;
            p[1] = 20;
            p[2] = bottom_row_half ? 230 : 0;
        }
    return image;
}

TEST(SavePreview, EncodedFramesDecodeAt320By240TheRightWayUp) {
    struct Case {
        std::uint32_t w;
        std::uint32_t h;
    };
    for (const Case c : {Case{1920, 1080}, Case{64, 48}, Case{3, 2}}) {
        auto bytes = encode_preview_image(two_band_frame(c.w, c.h));
        ASSERT_TRUE(bytes) << bytes.error().full();
        EXPECT_LE(bytes->size(), SAVE_PREVIEW_MAX_BYTES);
        const auto header = read_jpeg_frame_header(*bytes);
        ASSERT_TRUE(header);
        EXPECT_FALSE(header->progressive);
        EXPECT_EQ(header->scans, 1u);
        // JFIF with density 1 x 1 and no unit: "JFIF\0", version, unit 0, 1, 1.
        const fx::Bytes jfif{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1};
        EXPECT_NE(std::search(bytes->begin(), bytes->end(), jfif.begin(), jfif.end()), bytes->end());
        auto image = decode_save_preview(*bytes);
        ASSERT_TRUE(image) << image.error().full();
        EXPECT_EQ(image->width, 320u);
        EXPECT_EQ(image->height, 240u);
        const std::uint8_t* top = &image->pixels[(10 * 320 + 160) * 4];
        const std::uint8_t* bottom = &image->pixels[(230 * 320 + 160) * 4];
        EXPECT_GT(top[0], 200);
        EXPECT_LT(top[2], 40);
        EXPECT_GT(bottom[2], 200);
        EXPECT_LT(bottom[0], 40);
    }
}

TEST(SavePreview, NoFrameGivesNoPreviewAndABadFrameAnError) {
    platform::NullGpu gpu;
    auto none = encode_save_preview(gpu, std::nullopt);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    EXPECT_EQ(encode_preview_image(platform::Image{4, 4, std::vector<std::uint8_t>(63)}).error().full(),
              "Invalid preview frame");
    EXPECT_EQ(encode_preview_image(platform::Image{}).error().full(), "Invalid preview frame");
}

TEST(SavePreview, TheGrabFollowsTheWindowSize) {
    platform::NullGpu gpu;
    std::optional<platform::Texture> target;
    grab_frame_preview(gpu, target);
    ASSERT_TRUE(target);
    const glm::uvec2 size = gpu.screen_size();
    EXPECT_EQ(target->width(), size.x);
    EXPECT_EQ(target->height(), size.y);
    gpu.set_screen_size({800, 600});
    grab_frame_preview(gpu, target);
    EXPECT_EQ(target->width(), 800u);
    EXPECT_EQ(target->height(), 600u);
}

TEST(SavePreview, TriangleResizeAveragesDownAndKeepsFlatColour) {
    platform::Image flat{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 77)};
    const platform::Image small = resize_triangle(flat, 3, 5);
    EXPECT_EQ(small.pixels, std::vector<std::uint8_t>(3 * 5 * 4, 77));
    platform::Image stripes{2, 1, {0, 0, 0, 255, 200, 200, 200, 255}};
    const platform::Image one = resize_triangle(stripes, 1, 1);
    EXPECT_EQ(one.pixels[0], 100);
}

}  // namespace
}  // namespace orr
