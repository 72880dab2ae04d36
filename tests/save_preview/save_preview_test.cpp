#include <gtest/gtest.h>

#include "fixturepack/image.hpp"
#include "platform/headless.hpp"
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
    const fx::Bytes text = {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
    EXPECT_FALSE(load_save_preview_texture(gpu, text));
    EXPECT_FALSE(load_save_preview_texture(gpu, fx::Bytes{}));
}

}  // namespace
}  // namespace orr
