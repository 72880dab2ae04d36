#include <gtest/gtest.h>

#include "platform/headless.hpp"
#include "render_fx/effect_model.hpp"

namespace orr {
namespace {

EffectMeshData quad(EffectTexture texture) {
    EffectMeshData mesh;
    for (Vec3 p : {Vec3(0, 5, 0), Vec3(1, 5, 0), Vec3(1, 5, 1), Vec3(0, 5, 1)}) {
        platform::Vertex v;
        v.position = p;
        v.texcoord = Vec2(1.0f, 0.5f);
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.texture = std::move(texture);
    return mesh;
}

class EffectModel : public ::testing::Test {
protected:
    platform::NullGpu gpu_;
    EffectFrame frame_{gpu_};
    EffectTexture texture(std::uint8_t shade) {
        const std::uint8_t px[4] = {shade, shade, shade, 255};
        return std::make_shared<const platform::Texture>(gpu_.create_texture(1, 1, px).value());
    }
    void open() { begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false); }
};

TEST_F(EffectModel, WithoutStagesOpaqueDrawsAtOnceAndFadedQueues) {
    const EffectTexture base = texture(100);
    open();
    draw_effect_model(frame_, quad(base), false, 0.0f, 1.0f);
    EXPECT_TRUE(frame_.queue().batches.empty());
    ASSERT_EQ(frame_.queue().retained.size(), 1u);
    EXPECT_EQ(frame_.queue().retained[0].material, *frame_.fx_material(0));
    draw_effect_model(frame_, quad(base), false, 0.0f, 0.5f);
    ASSERT_EQ(frame_.queue().batches.size(), 1u);
    const TranslucentItem& item = frame_.queue().batches[0][0];
    EXPECT_EQ(item.material, *frame_.fx_material(1));
    EXPECT_EQ(item.cutout, 0.0f);
    EXPECT_EQ(item.mesh.vertices[0].color[3], 127);
}

TEST_F(EffectModel, StagesMakeOneLayerEachAndOpacityForcesBlending) {
    const EffectTexture base = texture(100);
    auto set = std::make_shared<StageTextureSet>();
    MaterialStage add;
    add.blend = BlendMode::Add;
    MaterialStage filter;
    filter.blend = BlendMode::Filter;
    set->stages = {{add, {texture(1)}}, {filter, {texture(2)}}};
    set->translucent = true;
    const std::shared_ptr<const StageTextureSet> shared = set;
    register_stage_textures(base->id(), shared);
    open();
    draw_effect_model(frame_, quad(base), false, 0.0f, 1.0f);
    ASSERT_EQ(frame_.queue().batches.size(), 1u);
    ASSERT_EQ(frame_.queue().batches[0].size(), 2u);
    EXPECT_EQ(frame_.queue().batches[0][0].material, *frame_.fx_material(2));
    EXPECT_EQ(frame_.queue().batches[0][1].material, *frame_.fx_material(3));

    // An opaque stage at half opacity: alpha blended, no cutout; with its own clock it keeps its look.
    auto opaque = std::make_shared<StageTextureSet>();
    MaterialStage solid;
    solid.alpha_test = AlphaTest::Cutout;
    solid.depth_write = true;
    opaque->stages = {{solid, {texture(3)}}};
    const std::shared_ptr<const StageTextureSet> opaque_shared = opaque;
    register_stage_textures(base->id(), opaque_shared);
    open();
    draw_effect_model(frame_, quad(base), false, 0.0f, 0.5f);
    ASSERT_EQ(frame_.queue().batches.size(), 1u);
    EXPECT_EQ(frame_.queue().batches[0][0].material, *frame_.fx_material(1));
    EXPECT_EQ(frame_.queue().batches[0][0].cutout, 0.0f);
    open();
    draw_effect_model(frame_, quad(base), true, 0.0f, 0.5f);
    EXPECT_TRUE(frame_.queue().batches.empty());
    ASSERT_EQ(frame_.queue().retained.size(), 1u);
    EXPECT_EQ(frame_.queue().retained[0].material, *frame_.fx_material(0));
}

TEST(EffectModelMath, FramesTexcoordsAndFades) {
    EXPECT_EQ(effect_texture_frame(10.0f, 3, 0.25f), 2u);
    EXPECT_EQ(effect_texture_frame(10.0f, 3, 0.3f), 0u);
    EXPECT_EQ(effect_texture_frame(10.0f, 3, -1.0f), 0u);
    EXPECT_EQ(effect_texture_frame(10.0f, 0, 5.0f), 0u);

    MaterialStage rotate;
    rotate.tex_mods.push_back(tex_mod::Rotate{90.0f});
    const Vec2 turned = effect_stage_texcoords(rotate, Vec2(1.0f, 0.5f), Vec3(0), Vec3(0), Vec3(0), 1.0f);
    EXPECT_NEAR(turned.x, 0.5f, 1e-6f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
    MaterialStage stretch;
    stretch.tex_mods.push_back(tex_mod::Stretch{Wave{}});  // a wave of value 0
    const Vec2 stretched = effect_stage_texcoords(stretch, Vec2(0.51f, 0.5f), Vec3(0), Vec3(0), Vec3(0), 0.0f);
    EXPECT_NEAR(stretched.x, 1.5f, 1e-4f);

    MaterialStage layer;
    layer.blend = BlendMode::Filter;
    EXPECT_EQ(effect_layer_fade(layer, 0.25f), 0.75f);
    layer.blend = BlendMode::DoubleFilter;
    EXPECT_EQ(effect_layer_fade(layer, 0.25f), -0.75f);
    layer.blend = BlendMode::Factors;
    layer.blend_src = BlendFactor::DstColor;
    layer.blend_dst = BlendFactor::SrcColor;
    EXPECT_EQ(effect_layer_fade(layer, 0.25f), -0.75f);
    layer.blend = BlendMode::Add;
    EXPECT_EQ(effect_layer_fade(layer, 0.25f), 0.0f);
}

}  // namespace
}  // namespace orr

namespace orr {
namespace {

TEST(PowerAura, StrengthAndQueueing) {
    EXPECT_EQ(power_aura_strength(7.0f, 5.0f), 0.0f);
    EXPECT_EQ(power_aura_strength(7.4f, 5.0f), 1.0f);
    EXPECT_NEAR(power_aura_strength(7.2f, 5.0f), 0.5f, 1e-5f);
    EXPECT_EQ(power_aura_strength(9.0f, 0.2f), 0.5f);
    EXPECT_EQ(power_aura_strength(9.0f, 0.0f), 0.0f);

    platform::NullGpu gpu;
    EffectFrame frame(gpu);
    PowerAura aura;
    aura.stage.blend = BlendMode::Add;
    aura.remaining = 5.0f;
    EffectMeshData mesh;
    mesh.vertices.resize(3);
    mesh.indices = {0, 1, 2};
    begin_effect_frame(frame, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    for (const std::uint8_t flag : {std::uint8_t{1}, std::uint8_t{2}}) queue_power_aura(frame, aura, mesh, {8.0f, flag});
    queue_power_aura(frame, aura, mesh, {6.0f, 0});
    EXPECT_TRUE(frame.queue().batches.empty());
    queue_power_aura(frame, aura, mesh, {7.2f, 0});
    ASSERT_EQ(frame.queue().batches.size(), 1u);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(frame.queue().batches[0][0].gain[c], 0.5f, 1e-5f);
    EXPECT_EQ(frame.queue().batches[0][0].mesh.vertices[0].color[0], 255);
}

TEST(FadingLayeredModel, FadeEasesOutOverTenSeconds) {
    const struct {
        float time, start, want;
    } cases[] = {{0.0f, 2.0f, 1.0f}, {2.0f, 2.0f, 1.0f}, {7.0f, 2.0f, 0.5f}, {12.0f, 2.0f, 0.0f}, {4.5f, 2.0f, 0.84375f}};
    for (const auto& c : cases) EXPECT_NEAR(fading_model_fade(c.time, c.start), c.want, 1e-6f) << c.time;
}

// A one-triangle model with an opaque and an additive layer: one batch per
// mesh, the opaque layer blended, both faded (the additive one in colour too),
// the emitters evaluated at the time; nothing outside 0 <= t < 12.5.
TEST_F(EffectModel, FadingLayeredModelQueuesItsLayersFaded) {
    DecorationModel description;
    DecorationSurface surface;
    surface.texcoords = {{0, 0}, {1, 0}, {0, 1}};
    surface.triangles = {0, 1, 2};
    surface.frames = std::make_shared<const VertexFrames>(VertexFrames{{Vec3(0, 5, 0), Vec3(1, 5, 0), Vec3(0, 5, 1)}});
    description.surfaces.push_back(std::move(surface));
    FadingLayeredModel model;
    model.model = new_prop_model(std::move(description), 0.1f, 1.0f);
    model.start = 0.0f;
    ModelLayer solid;
    solid.texture = texture(50);
    ModelLayer glow;
    glow.stage.blend = BlendMode::Add;
    glow.stage.rgb_const = std::array<float, 3>{1.0f, 0.5f, 0.25f};
    glow.stage.tex_mods.push_back(tex_mod::Scroll{1.0f, 0.0f});
    glow.texture = texture(200);
    model.layers = {solid, glow};
    const Transform placement{QUAT_IDENTITY, Vec3(0, 10, 0)};

    const struct {
        const char* name;
        bool open;
        float time;
        std::size_t batches;
        bool emitters;
    } cases[] = {
        {"before 0", true, -0.1f, 0, false},
        {"at 12.5", true, 12.5f, 0, false},
        {"no frame", false, 5.0f, 0, true},
        {"halfway", true, 5.0f, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.open) open();
        else end_effect_frame(frame_);
        std::vector<float> evaluated;
        draw_fading_layered_model(frame_, model, c.time, Vec3(0), placement,
                                  [&](float t) { evaluated.push_back(t); });
        EXPECT_EQ(evaluated, c.emitters ? std::vector<float>{c.time} : std::vector<float>{});
        ASSERT_EQ(frame_.queue().batches.size(), c.batches);
        if (c.batches == 0) continue;
        const TranslucentBatch& batch = frame_.queue().batches[0];
        ASSERT_EQ(batch.size(), 2u);
        EXPECT_EQ(batch[0].material, *frame_.fx_material(1));  // opaque made alpha-blended
        EXPECT_EQ(batch[0].mesh.texture, solid.texture);
        EXPECT_EQ(batch[0].gain, Vec4(1.0f, 1.0f, 1.0f, 0.5f));
        EXPECT_EQ(batch[1].material, *frame_.fx_material(2));
        EXPECT_EQ(batch[1].gain, Vec4(0.5f, 0.25f, 0.125f, 0.5f));
        EXPECT_TRUE(batch[1].fx_model);
        // Posed at the placement; the scroll at the model's time.
        EXPECT_EQ(batch[1].mesh.vertices[1].position, Vec3(1, 15, 0));
        EXPECT_EQ(batch[1].mesh.vertices[1].texcoord, Vec2(6.0f, 0.0f));
        EXPECT_EQ(batch[0].mesh.vertices[1].texcoord, Vec2(1.0f, 0.0f));
        flush_translucent_queue(frame_);
    }
}

}  // namespace
}  // namespace orr
