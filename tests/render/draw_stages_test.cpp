#include "render/draw_stages.hpp"

#include <gtest/gtest.h>

#include "fixturepack/image.hpp"
#include "materials/test_pack.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

namespace fx = fixturepack;

fx::Bytes tga(std::uint8_t shade) { return fx::write_tga(fx::solid_image(2, 2, {shade, shade, shade, 255}).value()).value(); }

constexpr std::string_view SCRIPT = R"(
lm_filter { { map $lightmap } { map textures/a.tga
 blendfunc filter } }
lm_filter_trans { surfaceparm trans
 { map $lightmap } { map textures/a.tga
 blendfunc filter } }
lm_add { { map $lightmap
 blendfunc add } { map textures/a.tga
 blendfunc blend } }
all_skipped { { map $lightmap
 blendfunc add } { map textures/a.tga
 tcmod wobble } }
lightmap_only { { map $lightmap } }
second_equal { { map textures/a.tga } { map textures/b.tga
 blendfunc add
 depthfunc equal } }
missing_second { { map textures/a.tga } { map textures/none.tga } }
broken { { map textures/broken.tga } { map textures/broken.tga } }
nolight { surfaceparm nolightmap
 { map textures/a.tga
 rgbgen identity } }
identity { { map textures/a.tga
 rgbgen identity } }
textures/shiny { { map textures/b.tga } }
)";

class DrawStages : public ::testing::Test {
protected:
    DrawStages()
        : pack_({{"textures/a.tga", tga(10)},
                 {"textures/b.tga", tga(20)},
                 {"textures/plain.ftx", fx::write_ftx(fx::solid_image(1, 1, {1, 2, 3, 4}).value()).value()},
                 {"textures/broken.tga", test::bytes_of("junk")}}),
          materials_(parse_material_script(SCRIPT).value()) {
        const std::vector<std::uint8_t> px(16, 255);
        fallback_ = std::make_shared<const platform::Texture>(gpu_.create_texture(2, 2, px).value());
        white_ = std::make_shared<const platform::Texture>(gpu_.create_texture(1, 1, std::span(px).first(4)).value());
    }

    std::vector<DrawStage> build(std::string_view batch) {
        DrawStageInputs in{pack_.pack(), gpu_, materials_, cache_, fallback_, white_, fallback_images_};
        return build_draw_stages(in, batch, find_material(materials_, batch));
    }

    platform::NullGpu gpu_;
    test::TestPack pack_;
    MaterialTable materials_;
    TextureCache cache_;
    SharedTexture fallback_, white_;
    std::vector<std::string> fallback_images_;
};

TEST_F(DrawStages, LightmapAndFilterStages) {
    auto one = build("lm_filter");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].stage.blend, BlendMode::Opaque);
    EXPECT_EQ(one[0].program, 0u);
    EXPECT_TRUE(one[0].lightmapped);

    auto two = build("lm_filter_trans");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].stage.textures, std::vector<std::string>{"$whiteimage"});
    EXPECT_EQ(two[0].textures[0], white_);
    EXPECT_TRUE(two[0].lightmapped);
    EXPECT_EQ(two[1].stage.blend, BlendMode::Filter);
    EXPECT_FALSE(two[1].lightmapped);
    EXPECT_EQ(two[1].program, 3u);

    auto add = build("lm_add");
    ASSERT_EQ(add.size(), 1u);
    EXPECT_EQ(add[0].stage.blend, BlendMode::Alpha);
    EXPECT_EQ(add[0].program, 1u);
}

TEST_F(DrawStages, DefaultStagesAndPrograms) {
    auto skipped = build("all_skipped");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].stage.textures, std::vector<std::string>{"all_skipped"});
    // Its own name finds no file, so the material's images stand in.
    EXPECT_TRUE(fallback_images_.empty());
    EXPECT_EQ(skipped[0].textures[0], cache_.at("textures/a.tga"));

    // A lone opaque lightmap stage becomes the white base stage.
    fallback_images_.clear();
    auto lightmap_only = build("lightmap_only");
    ASSERT_EQ(lightmap_only.size(), 1u);
    EXPECT_EQ(lightmap_only[0].textures[0], white_);
    EXPECT_TRUE(lightmap_only[0].lightmapped);

    auto bare = build("textures/plain");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_TRUE(bare[0].lightmapped);
    EXPECT_EQ(bare[0].program, 0u);
    EXPECT_NE(bare[0].textures[0], fallback_);
    EXPECT_EQ(bare[0].textures[0]->width(), 1u);

    // A surface named after a material finds the material's images.
    auto shiny = build("textures/shiny");
    EXPECT_EQ(shiny[0].textures[0], cache_.at("textures/b.tga"));

    auto equal = build("second_equal");
    ASSERT_EQ(equal.size(), 2u);
    EXPECT_EQ(equal[0].program, 0u);
    EXPECT_EQ(equal[1].program, 111u);
    EXPECT_FALSE(equal[1].lightmapped);
    EXPECT_TRUE(fallback_images_.empty());
}

TEST_F(DrawStages, LightmapFlags) {
    EXPECT_FALSE(build("nolight")[0].lightmapped);
    EXPECT_FALSE(build("identity")[0].lightmapped);
}

TEST_F(DrawStages, MissingAndBrokenImagesFallBack) {
    auto missing = build("missing_second");
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[1].textures[0], fallback_);
    EXPECT_EQ(fallback_images_, std::vector<std::string>{"textures/none.tga"});

    fallback_images_.clear();
    testing::internal::CaptureStderr();
    auto broken = build("broken");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(broken[0].textures[0], fallback_);
    EXPECT_EQ(fallback_images_, (std::vector<std::string>{"textures/broken.tga", "textures/broken.tga"}));
    // Reported once per file, with the whole chain; the fallback is cached
    // in its place, so a later batch naming the file stays quiet too.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_TRUE(err.starts_with("Texture textures/broken.tga: ")) << err;
    EXPECT_EQ(cache_.at("textures/broken.tga"), fallback_);
    testing::internal::CaptureStderr();
    auto again = build("broken");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again[1].textures[0], fallback_);
    EXPECT_EQ(fallback_images_.size(), 4u);
}

TEST_F(DrawStages, ImagesAreSharedThroughTheCache) {
    auto first = build("second_equal");
    const std::size_t live = gpu_.live_textures();
    auto again = build("second_equal");
    EXPECT_EQ(gpu_.live_textures(), live);
    EXPECT_EQ(first[0].textures[0], again[0].textures[0]);
}

TEST_F(DrawStages, ModelStageTextures) {
    auto base = std::make_shared<const platform::Texture>(gpu_.create_texture(1, 1, std::vector<std::uint8_t>(4, 9)).value());
    auto materials = parse_material_script(R"(
blend_nowrite { { map *white
 blendfunc add } }
blend_write { { map textures/a.tga
 blendfunc add
 depthwrite } }
half_missing { { map *white } { animmap 1 textures/a.tga textures/none.tga } }
broken { { map textures/broken.tga } }
)").value();
    struct Case {
        std::vector<std::string> names;
        bool translucent;
        std::size_t stages;
        bool uses_base;
    };
    const Case cases[] = {
        {{"BLEND_NOWRITE"}, true, 1, false},
        {{"none", "blend_write.tga"}, false, 1, false},
        {{"half_missing"}, false, 1, false},
        {{"no_material"}, false, 1, true},
    };
    for (const auto& c : cases) {
        auto set = load_model_stage_textures(pack_.pack(), gpu_, base, c.names, materials);
        ASSERT_TRUE(set) << set.error().full();
        EXPECT_EQ((*set)->translucent, c.translucent) << c.names[0];
        ASSERT_EQ((*set)->stages.size(), c.stages) << c.names[0];
        EXPECT_EQ((*set)->stages[0].second[0] == base, c.uses_base) << c.names[0];
        if (c.uses_base) {
            EXPECT_EQ((*set)->stages[0].first.alpha_test, AlphaTest::Cutout);
        }
        EXPECT_EQ(find_stage_textures(base->id()), *set);
    }
    const std::size_t live = gpu_.live_textures();
    auto broken = load_model_stage_textures(pack_.pack(), gpu_, base, std::vector<std::string>{"broken"}, materials);
    EXPECT_FALSE(broken);
    EXPECT_EQ(gpu_.live_textures(), live);
}

}  // namespace
}  // namespace orr
