#include "render/world_program.hpp"

#include <gtest/gtest.h>

#include "platform/headless.hpp"

namespace orr {
namespace {

using PF = platform::BlendFactor;

MaterialStage stage_with(BlendMode blend, BlendFactor src = BlendFactor::One, BlendFactor dst = BlendFactor::Zero,
                         bool depth_equal = false) {
    MaterialStage s;
    s.blend = blend;
    s.blend_src = src;
    s.blend_dst = dst;
    s.depth_equal = depth_equal;
    return s;
}

TEST(WorldProgram, ProgramIndexFogModeAndName) {
    struct Case {
        MaterialStage stage;
        bool later;
        std::uint64_t index;
        float fog;
        std::string name;
    };
    const Case cases[] = {
        {stage_with(BlendMode::Opaque), false, 0, 0.0f, "Opaque"},
        {stage_with(BlendMode::Alpha), false, 1, 0.0f, "Alpha"},
        {stage_with(BlendMode::Add), false, 2, 1.0f, "Add"},
        {stage_with(BlendMode::Filter), false, 3, 2.0f, "Filter"},
        {stage_with(BlendMode::DoubleFilter), false, 4, 3.0f, "DoubleFilter"},
        {stage_with(BlendMode::AlphaAdd), false, 5, 1.0f, "AlphaAdd"},
        {stage_with(BlendMode::ColorAdd), false, 6, 1.0f, "ColorAdd"},
        {stage_with(BlendMode::AlphaColor), false, 8, 4.0f, "AlphaColor"},
        {stage_with(BlendMode::Invisible), false, 7, 0.0f, "Invisible"},
        {stage_with(BlendMode::Factors, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha), false, 76, 0.0f,
         "Factors(6, 7)"},
        {stage_with(BlendMode::Factors, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, true), true, 185, 0.0f,
         "Factors(6, 7)"},
        {stage_with(BlendMode::Add, BlendFactor::One, BlendFactor::Zero, true), true, 111, 1.0f, "Add"},
        {stage_with(BlendMode::Add, BlendFactor::One, BlendFactor::Zero, true), false, 2, 1.0f, "Add"},
        {stage_with(static_cast<BlendMode>(12)), false, 1, 0.0f, "Alpha"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stage_program_index(c.stage, c.later), c.index) << c.name;
        EXPECT_EQ(fog_mode_of(c.stage.blend), c.fog) << c.name;
        EXPECT_EQ(blend_mode_name(c.stage.blend, c.stage.blend_src, c.stage.blend_dst), c.name);
    }
}

TEST(WorldProgram, PipelineStateOfEveryPart) {
    struct Case {
        std::uint64_t index;
        bool blend;
        PF src, dst;
        platform::DepthTest depth;
    };
    const Case cases[] = {
        {0, false, PF::One, PF::Zero, platform::DepthTest::LessEqual},
        {1, true, PF::SrcAlpha, PF::OneMinusSrcAlpha, platform::DepthTest::LessEqual},
        {3, true, PF::DstColor, PF::Zero, platform::DepthTest::LessEqual},
        {4, true, PF::DstColor, PF::SrcColor, platform::DepthTest::LessEqual},
        {5, true, PF::SrcAlpha, PF::One, platform::DepthTest::LessEqual},
        {6, true, PF::DstColor, PF::One, platform::DepthTest::LessEqual},
        {7, true, PF::Zero, PF::One, platform::DepthTest::LessEqual},
        {8, true, PF::SrcAlpha, PF::SrcColor, platform::DepthTest::LessEqual},
        {76, true, PF::SrcAlpha, PF::OneMinusSrcAlpha, platform::DepthTest::LessEqual},
        {108, true, PF::OneMinusDstAlpha, PF::OneMinusDstAlpha, platform::DepthTest::LessEqual},
        {109, false, PF::One, PF::Zero, platform::DepthTest::Equal},
        {111, true, PF::One, PF::One, platform::DepthTest::Equal},
        {217, true, PF::OneMinusDstAlpha, PF::OneMinusDstAlpha, platform::DepthTest::Equal},
    };
    for (const auto& c : cases) {
        const auto state = world_pipeline_state(c.index);
        EXPECT_EQ(state.blend, c.blend) << c.index;
        if (c.blend) {
            EXPECT_EQ(state.src, c.src) << c.index;
            EXPECT_EQ(state.dst, c.dst) << c.index;
        }
        EXPECT_EQ(state.depth, c.depth) << c.index;
        EXPECT_FALSE(state.cull_back_faces);
    }
}

TEST(WorldProgram, LightCodeAndUniformLists) {
    const std::string spliced = splice_light_code("a\n// LIGHTS\nb");
    EXPECT_TRUE(spliced.starts_with("a\nuniform vec4 FxLight0; uniform vec4 FxColor0;\n"));
    EXPECT_NE(spliced.find("vec3 dynamicLight(vec3 position){vec3 light=vec3(0.0);\n"
                           "if(FxColor0.w>0.5)light+=FxColor0.rgb*max(0.0,1.0-distance(position,FxLight0.xyz)/"
                           "max(FxLight0.w,0.001));\n"),
              std::string::npos);
    EXPECT_TRUE(spliced.ends_with("return light;}\n\nb"));
    EXPECT_EQ(spliced.find("// LIGHTS"), std::string::npos);
    const auto fog = list_fog_uniforms();
    ASSERT_EQ(fog.size(), 9u);
    EXPECT_EQ(fog[0], (UniformDesc{"FogEye", UniformType::Vec3, 1}));
    EXPECT_EQ(fog[8], (UniformDesc{"FogB", UniformType::Vec4, 1}));
    const auto all = list_world_uniforms();
    ASSERT_EQ(all.size(), 12u + 16u + 9u);
    EXPECT_EQ(all[11].name, "FxAppearance");
    EXPECT_EQ(all[12].name, "FxLight0");
    EXPECT_EQ(all[27].name, "FxColor7");
    // Every declared uniform appears in the assembled fragment source, and no marker stays.
    const std::string& fragment = world_fragment_source();
    for (const auto& u : all) EXPECT_NE(fragment.find(" " + u.name + ";"), std::string::npos) << u.name;
    EXPECT_EQ(fragment.find("// FOG"), std::string::npos);
    EXPECT_TRUE(world_vertex_source().starts_with("#version 100\n"));
}

// Each part left out takes exactly its own lines with it; all parts in is the full source.
TEST(WorldProgram, FragmentSourceWithoutUnusedParts) {
    const std::string& full = world_fragment_source();
    EXPECT_EQ(world_fragment_source(WorldProgramFeatures{}), full);
    const struct {
        WorldProgramFeatures features;
        std::vector<std::string_view> gone;
    } cases[] = {
        {{false, true, true}, {"dynamicLight(worldPosition)"}},
        {{true, false, true}, {"if (FogMode > 3.5)", "rgb = fogged(rgb, FogMode);"}},
        {{true, true, false}, {"texture2D(SkyBackdrop"}},
        {{false, false, false}, {"dynamicLight(worldPosition)", "rgb = fogged(rgb, FogMode);", "texture2D(SkyBackdrop"}},
    };
    const std::vector<std::string_view> kept = {"discard;", "texture2D(LightAtlas", "FxAppearance.w",
                                                "gl_FragColor = vec4(rgb, alpha);"};
    for (const auto& c : cases) {
        const std::string source = world_fragment_source(c.features);
        EXPECT_LT(source.size(), full.size());
        for (std::string_view text : c.gone) {
            EXPECT_NE(full.find(text), std::string::npos) << text;
            EXPECT_EQ(source.find(text), std::string::npos) << text;
        }
        for (std::string_view text : kept) EXPECT_NE(source.find(text), std::string::npos) << text;
    }
}

TEST(WorldProgram, CompilesOnceAndWarmsOnlyUsedFactorPairs) {
    platform::NullGpu gpu;
    {
        WorldProgramCache programs(gpu);
        auto a = programs.get(76);
        auto b = programs.get(76);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->get(), b->get());
        EXPECT_FALSE(programs.get(WORLD_PROGRAM_COUNT));
        auto zero = programs.get(0).value();
        EXPECT_EQ(programs.warm(76, {2, 5}).value().get(), zero.get());
        EXPECT_EQ(programs.warm(76, {185}).value().get(), a->get());
        EXPECT_NE(programs.warm(8, {}).value().get(), zero.get());
        EXPECT_EQ(programs.size(), 3u);
        EXPECT_EQ(gpu.live_materials(), 3u);
    }
    // The cache owned its programs: they went with it.
    EXPECT_EQ(gpu.live_materials(), 0u);
}

}  // namespace
}  // namespace orr
