#include "ui/ui_assets.hpp"

#include <gtest/gtest.h>

#include "materials/test_pack.hpp"
#include "materials/texture.hpp"
#include "platform/headless.hpp"
#include "ui/recording_gpu.hpp"
#include "ui/test_font.hpp"
#include "ui/ui_layout.hpp"

namespace orr {
namespace {

using test::TestPack;

TEST(UiBundle, LoadsOnceAndHandsOutTheSameBundle) {
    TestPack full(test::ui_bundle_entries());
    TestPack empty(std::vector<test::PackEntry>{});
    platform::NullGpu gpu;
    UiAssetsCacheScope cache;  // goes before the GPU
    auto first = load_ui_assets(gpu, full.pack());
    ASSERT_TRUE(first) << first.error().full();
    EXPECT_EQ((*first)->talk_menu.width(), 64u);
    EXPECT_EQ(gpu.texture_filter((*first)->mouse_arrow), platform::TextureFilter::Linear);
    EXPECT_EQ((*first)->courier_14.height, 16.0f);
    const std::size_t textures = gpu.live_textures();
    EXPECT_EQ(textures, 12u);
    // The pack is not read again: even one without the files gives the cached bundle.
    auto second = load_ui_assets(gpu, empty.pack());
    ASSERT_TRUE(second) << second.error().full();
    EXPECT_EQ(first->get(), second->get());
    EXPECT_EQ(gpu.live_textures(), textures);
    first->reset();
    second->reset();
    drop_ui_assets_cache();
    EXPECT_EQ(gpu.live_textures(), 0u);
}

TEST(UiBundle, AMissingMemberFailsEveryCallUntilItIsThere) {
    TestPack without(test::ui_bundle_entries("gfx/2d/mouse_arrow.tga"));
    TestPack with(test::ui_bundle_entries());
    platform::NullGpu gpu;
    UiAssetsCacheScope cache;
    const std::string expected = decode_texture_file(without.pack(), "gfx/2d/mouse_arrow.tga").error().full();
    for (int i = 0; i < 2; ++i) {
        auto failed = load_ui_assets(gpu, without.pack());
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().full(), expected);
        EXPECT_EQ(gpu.live_textures(), 0u);  // nothing partial is kept
    }
    EXPECT_TRUE(load_ui_assets(gpu, with.pack()));
}

TEST(UiBundle, AnotherGpuGetsItsOwnBundle) {
    TestPack full(test::ui_bundle_entries());
    platform::NullGpu first_gpu;
    platform::NullGpu second_gpu;
    UiAssetsCacheScope cache;
    auto first = load_ui_assets(first_gpu, full.pack());
    auto second = load_ui_assets(second_gpu, full.pack());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->get(), second->get());
    EXPECT_EQ(second_gpu.live_textures(), 12u);
}

TEST(FramedPanel, NineSlicesWithCornersOfAtMostAQuarter) {
    test::RecordingGpu gpu;
    auto texture = gpu.create_texture(64, 64, std::vector<std::uint8_t>(64 * 64 * 4));
    ASSERT_TRUE(texture);
    draw_framed_panel(gpu, *texture, {10, 20, 200, 40});
    ASSERT_EQ(gpu.quads.size(), 9u);
    // Corners: 16 wide (200 / 4 = 50 is more), 10 high (40 / 4).
    EXPECT_EQ(gpu.quads[0].dest, (platform::Rect{10, 20, 16, 10}));
    EXPECT_EQ(gpu.quads[0].source, (platform::Rect{0, 0, 16, 16}));
    EXPECT_EQ(gpu.quads[4].dest, (platform::Rect{26, 30, 168, 20}));  // the stretched middle
    EXPECT_EQ(gpu.quads[4].source, (platform::Rect{16, 16, 32, 32}));
    EXPECT_EQ(gpu.quads[8].dest, (platform::Rect{194, 50, 16, 10}));
    EXPECT_EQ(gpu.quads[8].source, (platform::Rect{48, 48, 16, 16}));
    for (const auto& q : gpu.quads) EXPECT_EQ(q.tint, (platform::Color{1, 1, 1, 1}));
}

TEST(TopBanner, PlateCaptionAndClampedBar) {
    TestPack full(test::ui_bundle_entries());
    test::RecordingGpu gpu;
    UiAssetsCacheScope cache;
    auto bundle = load_ui_assets(gpu, full.pack());
    ASSERT_TRUE(bundle) << bundle.error().full();
    struct Case {
        glm::vec2 screen;
        float progress;
        float plate, fill;
    };
    // 1280 x 720: u = 1, plate 280. 320 x 200: u = 0.6, plate min(168, 281.6).
    for (const Case& c : {Case{{1280, 720}, 1.5f, 280, 280}, Case{{1280, 720}, -1.0f, 280, 0},
                          Case{{1280, 720}, 0.25f, 280, 70}, Case{{320, 200}, 0.5f, 168, 84}}) {
        gpu.clear_log();
        draw_scaled_text(gpu, c.screen, **bundle, "Boss", c.progress);
        ASSERT_EQ(gpu.fills.size(), 2u);
        const float u = ui_scale(c.screen);
        const float left = (c.screen.x - c.plate) / 2.0f;
        EXPECT_FLOAT_EQ(gpu.fills[0].rect.w, c.plate);
        EXPECT_FLOAT_EQ(gpu.fills[0].rect.x, left);
        EXPECT_FLOAT_EQ(gpu.fills[0].rect.y, 39.0f * u);
        EXPECT_FLOAT_EQ(gpu.fills[1].rect.w, c.fill);
        EXPECT_EQ(gpu.fills[1].color, (platform::Color{0.65f, 0.16f, 0.21f, 0.9f}));
        // The plate's first slice sits 22u left of the bar, 12u from the top.
        EXPECT_FLOAT_EQ(gpu.quads[0].dest.x, left - 22.0f * u);
        EXPECT_FLOAT_EQ(gpu.quads[0].dest.y, 12.0f * u);
    }
}

}  // namespace
}  // namespace orr
