#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "assets/asset_pack.hpp"
#include "fixturepack/pack.hpp"
#include "hud/hud.hpp"
#include "hud/hud_model.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

// A pack built from a manifest in a scratch folder.
class HudPack : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir_); }

    AssetPack pack(std::string_view manifest) {
        dir_ = std::filesystem::temp_directory_path() /
               ("hud-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        auto archives = fixturepack::build_pack(manifest, "hud test", ORR_FIXTURE_ROOT);
        EXPECT_TRUE(archives.has_value()) << archives.error().full();
        EXPECT_TRUE(fixturepack::write_pack(*archives, dir_).has_value());
        auto opened = open_asset_pack(dir_, *list_pack_archives(dir_));
        EXPECT_TRUE(opened.has_value()) << opened.error().full();
        return std::move(*opened);
    }

    std::filesystem::path dir_;
};

TEST_F(HudPack, LoadsEveryAssetWithItsModelBounds) {
    AssetPack p = pack("archive pak0.pk3\nhud-assets\n");
    platform::NullGpu gpu;
    Result<HudAssets> hud = load_hud_assets(p, gpu);
    ASSERT_TRUE(hud.has_value()) << hud.error().full();
    EXPECT_EQ(hud->toy_icons[6].width(), 16u);
    EXPECT_TRUE(hud->power_icons[2].valid());
    ASSERT_EQ(hud->pickup_models.size(), 10u);
    EXPECT_TRUE(std::holds_alternative<TanModel>(hud->pickup_models[9].model));
    EXPECT_EQ(hud->riser.model.surfaces.at(0).frames.size(), 101u);
    EXPECT_FLOAT_EQ(hud->bar.bounds.max_z, 560.0f);
    EXPECT_FLOAT_EQ(hud->foldout.bounds.min_y, 40.0f);
    EXPECT_EQ(hud->notice.remaining, 0.0f);
}

TEST_F(HudPack, AMissingOrBrokenAssetFailsTheLoadNamingIt) {
    platform::NullGpu gpu;
    AssetPack empty = pack("archive pak0.pk3\nfolder models\n");
    Result<HudAssets> missing = load_hud_assets(empty, gpu);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().full().find("models/w_knife.tik"), std::string::npos)
        << missing.error().full();

    AssetPack broken = pack(
        "archive pak0.pk3\nhud-assets\narchive pak1.pk3\ntan models/ui/hud/riser/rising.tan models/hud/no_surface.fxtan\n");
    Result<HudAssets> refused = load_hud_assets(broken, gpu);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().full(), "models/ui/hud/riser/rising.tan: HUD model has no surface");
}

TanModel square(std::vector<std::vector<Vec3>> frames, std::vector<std::uint16_t> triangles) {
    TanSurface surface;
    surface.name = "s";
    surface.triangles = std::move(triangles);
    surface.tex_coords.assign(frames.empty() ? 0 : frames[0].size(), Vec2(0.0f));
    surface.frames = std::move(frames);
    TanModel model;
    model.surfaces.push_back(std::move(surface));
    return model;
}

TEST(HudModelCheck, RefusesWhatWouldBeIndexedPastItsData) {
    const std::vector<Vec3> quad{{0, 0, 0}, {0, 10, 0}, {0, 10, 20}, {0, 0, 20}};
    EXPECT_EQ(check_hud_model(TanModel{}).error().message(), "HUD model has no surface");
    EXPECT_EQ(check_hud_model(square({}, {0, 1, 2})).error().message(), "HUD model surface s has no frame");
    TanModel short_frame = square({quad, {quad[0], quad[1], quad[2]}}, {0, 1, 3});
    EXPECT_EQ(check_hud_model(short_frame).error().message(), "HUD model surface s indexes past its 3 vertices");
    const Result<HudModelBounds> ok = check_hud_model(square({quad}, {0, 1, 2, 0, 2, 3}));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->min_y, 0.0f);
    EXPECT_EQ(ok->max_y, 10.0f);
    EXPECT_EQ(ok->max_z, 20.0f);
}

TEST(HudModelDraw, FramesBlendAndClamp) {
    // One vertex moving along z over four frames.
    std::vector<std::vector<Vec3>> frames;
    for (int f = 0; f < 4; ++f) frames.push_back({{0, 0, 0}, {0, 10, 0}, {0, 0, 10.0f * static_cast<float>(f)}});
    const TanModel model = square(frames, {0, 1, 2});
    const HudModelBounds b{0.0f, 0.0f, 10.0f, 40.0f};
    auto top_y = [&](float frame) {
        return flat_hud_surfaces(model, frame, 0.0f, 0.0f, b, 1.0f, false, {}).at(0).vertices[2].position.y;
    };
    EXPECT_FLOAT_EQ(top_y(2.25f), 40.0f - 22.5f);
    EXPECT_FLOAT_EQ(top_y(3.0f), 10.0f);
    EXPECT_FLOAT_EQ(top_y(7.0f), 10.0f);
    EXPECT_FLOAT_EQ(top_y(-1.0f), 40.0f);
    EXPECT_EQ(riser_frame(150.0f), 0.0f);
    EXPECT_EQ(riser_frame(-5.0f), 100.0f);
    EXPECT_EQ(riser_frame(25.0f), 75.0f);
}

TEST(HudModelDraw, MirroringFlipsAboutTheModelsOwnExtent) {
    const TanModel model = square({{{0, 2, 0}, {0, 12, 0}, {0, 2, 5}}}, {0, 1, 2});
    const HudModelBounds b{2.0f, 0.0f, 12.0f, 5.0f};
    const FlatSurface plain = flat_hud_surfaces(model, 0.0f, 100.0f, 50.0f, b, 2.0f, false, {}).at(0);
    const FlatSurface mirrored = flat_hud_surfaces(model, 0.0f, 100.0f, 50.0f, b, 2.0f, true, {}).at(0);
    EXPECT_FLOAT_EQ(plain.vertices[0].position.x, 100.0f);
    EXPECT_FLOAT_EQ(plain.vertices[1].position.x, 120.0f);
    EXPECT_FLOAT_EQ(mirrored.vertices[0].position.x, 120.0f);
    EXPECT_FLOAT_EQ(mirrored.vertices[1].position.x, 100.0f);
    EXPECT_FLOAT_EQ(plain.vertices[2].position.y, 50.0f);
    EXPECT_FLOAT_EQ(plain.vertices[0].position.y, 60.0f);
}

TEST(HudModelDraw, TrianglesGoFarToNearAndTheColourIsClamped) {
    // Two triangles: the first nearer (larger x) than the second.
    const TanModel model = square({{{5, 0, 0}, {5, 1, 0}, {5, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}}},
                                  {0, 1, 2, 3, 4, 5});
    const FlatSurface flat =
        flat_hud_surfaces(model, 0.0f, 0.0f, 0.0f, {}, 1.0f, false, {2.0f, 0.5f, -1.0f, 1.0f}).at(0);
    EXPECT_EQ(flat.indices, (std::vector<std::uint16_t>{3, 4, 5, 0, 1, 2}));
    EXPECT_EQ(flat.vertices[0].color[0], 255);
    EXPECT_EQ(flat.vertices[0].color[1], 127);
    EXPECT_EQ(flat.vertices[0].color[2], 0);
}

}  // namespace
}  // namespace orr
