#include "render/effect_resources.hpp"

#include <gtest/gtest.h>

#include "fixturepack/image.hpp"
#include "materials/test_pack.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

namespace fx = fixturepack;

Result<EffectTextures> load_effects(AssetPack& pack, platform::Gpu& gpu) {
    const MaterialTable materials = TRY(load_material_scripts(pack));
    return load_effect_textures(pack, gpu, materials);
}

fx::Bytes image(std::uint32_t side) { return fx::write_tga(fx::solid_image(side, side, {1, 2, 3, 255}).value()).value(); }

TEST(EffectTextures, FirstFoundNamesOwnedByTheCaller) {
    platform::NullGpu gpu;
    {
        test::TestPack empty(std::vector<test::PackEntry>{});
        auto none = load_effects(empty.pack(), gpu);
        ASSERT_TRUE(none) << none.error().full();
        EXPECT_FALSE(none->shadow);
        EXPECT_FALSE(none->flare);
    }
    {
        test::TestPack broken({{"textures/common/shadow.tga", test::bytes_of("junk")}});
        EXPECT_FALSE(load_effects(broken.pack(), gpu));
    }
    {
        test::TestPack pack({{"textures/common/shadow.tga", image(2)},
                             {"lensflare.tga", image(3)},
                             {"textures/sprites/flare.tga", image(4)}});
        auto found = load_effects(pack.pack(), gpu);
        ASSERT_TRUE(found) << found.error().full();
        ASSERT_TRUE(found->shadow);
        EXPECT_EQ(found->shadow->width(), 2u);
        ASSERT_TRUE(found->flare);
        EXPECT_EQ(found->flare->width(), 3u);
        // Each load is its own: another pack gives its own textures.
        test::TestPack other({{"markshadow.tga", image(5)}});
        auto again = load_effects(other.pack(), gpu);
        ASSERT_TRUE(again) << again.error().full();
        ASSERT_TRUE(again->shadow);
        EXPECT_EQ(again->shadow->width(), 5u);
        EXPECT_FALSE(again->flare);
        EXPECT_EQ(gpu.live_textures(), 3u);
    }
    // Nothing kept aside: the textures went with their holders.
    EXPECT_EQ(gpu.live_textures(), 0u);
}

TEST(SaveScreen, FilmImagesAndSounds) {
    platform::NullGpu gpu;
    std::vector<test::PackEntry> entries;
    for (int n = 2; n <= 6; ++n) entries.push_back({"ui/load/sepia1_" + std::to_string(n) + ".tga", image(2)});
    for (auto s : {"sound/ui/projector_long.wav", "sound/ui/hover_3.wav", "sound/ui/click_4.wav"})
        entries.push_back({s, test::bytes_of("RIFF")});
    {
        test::TestPack pack(entries);
        auto resources = load_save_screen_resources(pack.pack(), gpu);
        ASSERT_TRUE(resources) << resources.error().full();
        EXPECT_EQ(resources->film.size(), 5u);
        EXPECT_EQ(resources->sounds.size(), 3u);
        EXPECT_EQ(*resources->sounds[0], std::vector<std::uint8_t>({'R', 'I', 'F', 'F'}));
    }
    auto without_film = entries;
    without_film.erase(without_film.begin() + 4);
    test::TestPack missing(without_film);
    auto failed = load_save_screen_resources(missing.pack(), gpu);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().full(), "Missing save film image");
    const auto state = save_screen_pipeline_state();
    EXPECT_EQ(state.src, platform::BlendFactor::DstColor);
    EXPECT_EQ(state.dst, platform::BlendFactor::SrcAlpha);
}

}  // namespace
}  // namespace orr
