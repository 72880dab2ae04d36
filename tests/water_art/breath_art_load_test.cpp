// Loading the swimmer's art from a generated pack: the shell with its skin
// replaced and loaded, the warning clip's timing, the two tags; and the
// failures of a missing clip or tag.
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/asset_pack.hpp"
#include "platform/headless.hpp"
#include "water_art/breath_art.hpp"

namespace orr {
namespace {

Result<AssetPack> pack_named(const char* name) {
    const std::filesystem::path data = std::filesystem::path(ORR_FIXTURE_DATA) / name;
    return open_asset_pack(data, TRY(list_pack_archives(data)));
}

const std::vector<ModelTag> TAGS = {{"tag_head", Transform{}},
                                    {"tag_mouth", Transform{QUAT_IDENTITY, Vec3(0, 4, 60)}},
                                    {"tag_back", Transform{QUAT_IDENTITY, Vec3(0, -6, 40)}}};

TEST(BreathArtLoad, ShellClipAndTags) {
    auto pack = pack_named("swim-art");
    ASSERT_TRUE(pack) << pack.error().full();
    platform::NullGpu gpu;
    ParticleGraphics graphics(gpu);
    auto table = load_material_scripts(*pack);
    ASSERT_TRUE(table) << table.error().full();
    const MaterialTable& materials = *table;
    auto art = load_breath_art(*pack, gpu, materials, graphics, TAGS);
    ASSERT_TRUE(art) << art.error().full();
    EXPECT_EQ(art->back_tag, 2u);
    EXPECT_EQ(art->mouth_tag, 1u);
    EXPECT_NEAR(art->clip_length, 0.2f, 1e-6f);
    EXPECT_NEAR(art->frame_time, 0.1f, 1e-6f);
    EXPECT_FALSE(art->warning);
    EXPECT_FALSE(art->shell_visible);
    ASSERT_EQ(art->shell.surfaces.size(), 1u);
    EXPECT_EQ(art->shell.skins.at("glass"), "turtleshell");
    ASSERT_EQ(art->shell.textures.size(), 1u);
    EXPECT_EQ(art->shell.textures[0]->width(), 8u);
    EXPECT_EQ(art->bubbles.emitters.size(), 1u);
    EXPECT_TRUE(art->bubbles.particles.empty());

    const std::vector<ModelTag> back_only = {TAGS[2]};
    const auto missing = load_breath_art(*pack, gpu, materials, graphics, back_only);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().full(), "Missing swimming attachment tag_mouth");
}

TEST(BreathArtLoad, TheWarningClipAndTheBubblesAreRequired) {
    const struct {
        const char* pack;
        const char* error;
    } cases[] = {{"swim-art-no-clip", "Missing breath warning clip"}, {"swim-art-no-bubbles", "Missing breath bubbles"}};
    for (const auto& c : cases) {
        auto pack = pack_named(c.pack);
        ASSERT_TRUE(pack) << pack.error().full();
        platform::NullGpu gpu;
        ParticleGraphics graphics(gpu);
        auto table = load_material_scripts(*pack);
        ASSERT_TRUE(table) << table.error().full();
        const auto art = load_breath_art(*pack, gpu, *table, graphics, TAGS);
        ASSERT_FALSE(art) << c.pack;
        EXPECT_EQ(art.error().full(), c.error) << c.pack;
    }
}

}  // namespace
}  // namespace orr
