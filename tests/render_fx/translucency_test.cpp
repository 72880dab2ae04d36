#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless.hpp"
#include "render_fx/translucency.hpp"

namespace orr {
namespace {

// A quad of two triangles facing -y at depth y, x from x0 to x0 + 1.
EffectMeshData quad_at(float y, float x0 = 0.0f) {
    EffectMeshData mesh;
    for (Vec3 p : {Vec3(x0, y, 0), Vec3(x0 + 1, y, 0), Vec3(x0 + 1, y, 1), Vec3(x0, y, 1)}) {
        platform::Vertex v;
        v.position = p;
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

EffectMeshData vertices(std::size_t n) {
    EffectMeshData mesh;
    mesh.vertices.resize(n);
    return mesh;
}

class Translucency : public ::testing::Test {
protected:
    platform::NullGpu gpu_;
    EffectFrame frame_{gpu_};

    void single(EffectMeshData mesh) {
        TranslucentBatch batch;
        TranslucentItem item;
        item.mesh = std::move(mesh);
        item.material = *frame_.fx_material(1);
        batch.push_back(std::move(item));
        queue_translucent_batches(frame_, std::move(batch));
    }
};

TEST_F(Translucency, EmptyFrameFlushesToNothingAndCloses) {
    begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    EXPECT_TRUE(frame_.queue().collecting);
    EXPECT_EQ(flush_translucent_queue(frame_), (FlushResult{0, 0}));
    EXPECT_FALSE(frame_.queue().collecting);
}

TEST_F(Translucency, VertexBudgetDropsWholeBatches) {
    begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    single(vertices(600'000));
    single(vertices(500'000));
    EXPECT_EQ(frame_.queue().dropped_batches, 1u);
    single(vertices(400'000));
    EXPECT_EQ(frame_.queue().batches.size(), 2u);
    EXPECT_EQ(frame_.queue().queued_vertices, 1'000'000u);
    EXPECT_EQ(flush_translucent_queue(frame_).dropped_batches, 1u);
    // The next frame starts its own count.
    begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    EXPECT_EQ(frame_.queue().dropped_batches, 0u);
}

TEST_F(Translucency, FarTrianglesComeFirst) {
    begin_effect_frame(frame_, Vec3(0), Vec3(0, 2, 0), 0.0f, FogState{}, false);
    single(quad_at(10));
    single(quad_at(30));
    single(quad_at(20));
    const auto order = sort_queued_triangles(frame_.queue());
    ASSERT_EQ(order.size(), 6u);
    const std::size_t batches[] = {1, 1, 2, 2, 0, 0};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(order[i].batch, batches[i]) << i;
    EXPECT_EQ(order[0].triangle, 0u);
    EXPECT_EQ(order[1].triangle, 1u);
    EXPECT_EQ(flush_translucent_queue(frame_).triangles, 6u);
}

TEST_F(Translucency, ZeroDirectionKeepsQueueOrder) {
    begin_effect_frame(frame_, Vec3(0), Vec3(0), 0.0f, FogState{}, false);
    EXPECT_EQ(frame_.queue().view_direction, Vec3(0));
    single(quad_at(10));
    single(quad_at(30));
    const auto order = sort_queued_triangles(frame_.queue());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0].batch, 0u);
    EXPECT_EQ(order[3].batch, 1u);
    EXPECT_EQ(order[1].triangle, 1u);
}

TEST_F(Translucency, CameraCullsAndProjectsOnlyWithAMatrix) {
    platform::Camera3d camera;
    camera.position = Vec3(0);
    camera.target = Vec3(0, 1, 0);
    camera.fovy = 1.0f;
    camera.aspect = 1.0f;
    begin_scene_effects(frame_, camera, 0.0f, FogState{}, false);
    single(quad_at(10));
    single(quad_at(-10));  // behind the camera
    single(quad_at(10, 500.0f));  // far to the right
    EXPECT_EQ(sort_queued_triangles(frame_.queue()).size(), 2u);
    EXPECT_TRUE(std::isfinite(projected_pixel_size(frame_.queue(), Vec3(0, 10, 0), 0.0f, 1.0f, 480.0f)));
    flush_translucent_queue(frame_);

    begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    single(quad_at(-10));
    EXPECT_EQ(sort_queued_triangles(frame_.queue()).size(), 2u);
    EXPECT_EQ(projected_pixel_size(frame_.queue(), Vec3(0, 10, 0), 0.0f, 1.0f, 480.0f),
              std::numeric_limits<float>::infinity());
}

TEST_F(Translucency, ItemsTakeTheStagesLook) {
    begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 2.5f, FogState{}, false);
    MaterialStage stage;
    stage.blend = BlendMode::Factors;
    stage.blend_src = BlendFactor::DstColor;
    stage.blend_dst = BlendFactor::Zero;
    stage.rgb_const = std::array<float, 3>{0.5f, 1.0f, 3.0f};
    stage.alpha_const = 1.5f;
    stage.alpha_test = AlphaTest::Ge128;
    stage.alpha_ref = 0.25f;
    stage.clamp = true;
    auto item = build_frame_translucent_item(frame_, quad_at(1), stage, true, false, EffectAppearance{0.5f, 1.0f, true});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->gain, Vec4(0.5f, 1.0f, 3.0f, 1.0f));
    EXPECT_EQ(item->cutout, 2.0f);
    EXPECT_EQ(item->cutout_reference, 0.25f);
    EXPECT_TRUE(item->clamp_uv);
    EXPECT_EQ(item->fog_mode, 0.0f);
    EXPECT_EQ(item->appearance, (EffectAppearance{0.5f, 1.0f, true}));
    EXPECT_EQ(item->material, *frame_.fx_material(9 + 10 * 4 + 0));
    stage.depth_equal = true;
    EXPECT_EQ(effect_material_key(stage), 49u + 109u);
    EXPECT_FALSE(frame_.fx_material(218));
}

TEST(TranslucencyKeys, BlendModesAndFog) {
    struct Case {
        BlendMode mode;
        std::uint64_t key;
        float fog;
    };
    for (const Case c : {Case{BlendMode::Opaque, 0, 0}, Case{BlendMode::Add, 2, 1}, Case{BlendMode::Filter, 3, 2},
                         Case{BlendMode::DoubleFilter, 4, 3}, Case{BlendMode::AlphaAdd, 5, 1},
                         Case{BlendMode::ColorAdd, 6, 1}, Case{BlendMode::AlphaColor, 8, 4},
                         Case{BlendMode::Invisible, 7, 0}}) {
        MaterialStage stage;
        stage.blend = c.mode;
        EXPECT_EQ(effect_material_key(stage), c.key);
        EXPECT_EQ(effect_fog_mode(c.mode), c.fog);
    }
    EXPECT_EQ(effect_view_direction(Vec3(0, 0, 4)), Vec3(0, 0, 1));
    EXPECT_EQ(effect_view_direction(Vec3(NAN, 0, 0)), Vec3(0));
}

TEST_F(Translucency, ModelTranslucencyQueuesAsAdditiveWithAlpha) {
    begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    queue_model_translucency(frame_, quad_at(5), EffectBlend{BlendMode::Add});
    ASSERT_EQ(frame_.queue().batches.size(), 1u);
    const TranslucentItem& item = frame_.queue().batches[0][0];
    EXPECT_EQ(item.material, *frame_.fx_material(5));  // source alpha and one
    EXPECT_TRUE(item.fx_model);
    EXPECT_FALSE(item.lit);
    queue_translucent_line(frame_, Vec3(0, 5, 0), Vec3(1, 5, 0), Vec4(1, 0, 0, 2));
    queue_translucent_sphere(frame_, Vec3(0, 5, 0), 1.0f, nullptr, Vec4(1));
    ASSERT_EQ(frame_.queue().batches.size(), 3u);
    EXPECT_EQ(frame_.queue().batches[1][0].mesh.vertices[0].color[3], 255);
    EXPECT_EQ(frame_.queue().batches[2][0].mesh.vertices.size(), 117u);
    EXPECT_EQ(frame_.queue().batches[2][0].mesh.indices.size(), 576u);
    flush_translucent_queue(frame_);
    // Outside a frame the mesh is drawn at once and nothing is queued.
    queue_model_translucency(frame_, quad_at(5), EffectBlend{BlendMode::Alpha});
    EXPECT_TRUE(frame_.queue().batches.empty());
}

TEST_F(Translucency, LayeredBatchesDrawEveryLayer) {
    begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    TranslucentBatch layers(2);
    layers[0].mesh = quad_at(4);
    layers[0].material = *frame_.fx_material(2);
    layers[1].mesh = quad_at(4);
    layers[1].material = *frame_.fx_material(3);
    submit_effect_items(frame_, std::move(layers), true);
    single(quad_at(8));
    Result<void> error = ok();
    EXPECT_EQ(flush_translucent_queue(frame_, &error).triangles, 4u);
    EXPECT_TRUE(error);
}

// A world batch of the quad at depth y, its stages with the given blends.
WorldBatch world_quad(float y, std::vector<BlendMode> blends, std::uint16_t last_index = 3) {
    WorldBatch b;
    b.vertices = quad_at(y).vertices;
    for (std::size_t i = 0; i < b.vertices.size(); ++i) b.vertices[i].texcoord = {static_cast<float>(i), 0.0f};
    b.base_vertices = b.vertices;
    b.indices = {0, 1, 2, 0, 2, last_index};
    b.centre = Vec3(0.5f, y, 0.5f);
    for (std::size_t k = 0; k < blends.size(); ++k) {
        DrawStage s;
        s.stage.blend = blends[k];
        s.program = k;
        s.lightmapped = k == 0;
        b.stages.push_back(std::move(s));
    }
    return b;
}

// The world's translucent batches join the frame's queue, each as one batch
// of layers drawn with the world's own programs, and are sorted with the
// effects' triangles; only whole triangles are kept.
TEST_F(Translucency, WorldBatchesJoinTheQueue) {
    WorldProgramCache cache(gpu_);
    RenderWorld world;
    world.bounds_test = false;
    world.programs = {cache.get(1).value(), cache.get(2).value()};
    world.distinct_programs = world.programs;
    world.batches.push_back(world_quad(20, {BlendMode::Opaque}));  // opaque: not queued
    world.batches.push_back(world_quad(30, {BlendMode::Alpha, BlendMode::Add}));
    world.batches.push_back(world_quad(10, {BlendMode::Alpha}, 9));  // its second triangle is broken
    prepare_world_batches(gpu_, world);

    begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    single(quad_at(20));  // between the two world quads
    ASSERT_TRUE(queue_world_translucency(frame_, world, 0.0f, {}));
    const auto& batches = frame_.queue().batches;
    ASSERT_EQ(batches.size(), 3u);
    // Far to near as the world orders them: the two-layer batch first.
    ASSERT_EQ(batches[1].size(), 2u);
    EXPECT_EQ(batches[1][0].material, world.programs[0]);
    EXPECT_EQ(batches[1][1].material, world.programs[1]);
    EXPECT_TRUE(batches[1][0].lit);
    EXPECT_FALSE(batches[1][1].lit);
    EXPECT_FALSE(batches[1][0].fx_model);
    EXPECT_EQ(batches[1][0].fog_mode, 0.0f);
    EXPECT_EQ(batches[1][1].fog_mode, 1.0f);
    for (const TranslucentItem& layer : batches[1]) {
        EXPECT_EQ(layer.mesh.indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(layer.mesh.vertices[3].texcoord, Vec2(3.0f, 0.0f));
        EXPECT_EQ(layer.mesh.vertices[3].position, Vec3(0, 30, 1));
    }
    ASSERT_EQ(batches[2].size(), 1u);
    EXPECT_EQ(batches[2][0].mesh.indices, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(frame_.queue().queued_vertices, 4u + 4u + 4u + 3u);

    const auto order = sort_queued_triangles(frame_.queue());
    ASSERT_EQ(order.size(), 5u);
    const std::size_t expected[] = {1, 1, 0, 0, 2};
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i].batch, expected[i]) << i;
    Result<void> error = ok();
    EXPECT_EQ(flush_translucent_queue(frame_, &error).triangles, 5u);
    EXPECT_TRUE(error);

    // Without an open frame the world draws them at once (and reports its
    // broken batch as its own pass does); nothing is queued.
    const Result<void> drawn = queue_world_translucency(frame_, world, 0.0f, {});
    EXPECT_EQ(drawn ? std::string() : drawn.error().full(), "Drawing batch 2: Mesh index 9 out of range for 4 vertices");
    EXPECT_TRUE(frame_.queue().batches.empty());
}

}  // namespace
}  // namespace orr
