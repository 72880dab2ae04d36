// The render world's pure rules and the model draw's per-vertex formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "render/render_world.hpp"
#include "platform/headless.hpp"
#include "render/world_draw.hpp"

namespace orr {
namespace {

TEST(LightmapAtlas, RowsCellsAndLimit) {
    const struct {
        std::size_t bytes;
        bool ok;
        std::uint32_t rows;
    } cases[] = {{0, true, 1}, {LIGHTMAP_BYTES * 9 + 100, true, 2}, {LIGHTMAP_BYTES * 512, true, 64},
                 {LIGHTMAP_BYTES * 513, false, 0}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> lump(c.bytes, 7);
        auto atlas = build_lightmap_atlas_image(lump);
        ASSERT_EQ(atlas.has_value(), c.ok) << c.bytes;
        if (!c.ok) {
            EXPECT_EQ(atlas.error().message(), "Lightmap atlas too large");
            continue;
        }
        EXPECT_EQ(atlas->rows, c.rows);
        EXPECT_EQ(atlas->rgba.size(), std::size_t{1024} * 128 * c.rows * 4);
    }
    // Lightmap 9 lands at texel (128, 128); uncovered texels are white.
    std::vector<std::uint8_t> lump(LIGHTMAP_BYTES * 10, 0);
    lump[LIGHTMAP_BYTES * 9] = 42;
    const auto atlas = build_lightmap_atlas_image(lump).value();
    EXPECT_EQ(atlas.rgba[(std::size_t{128} * 1024 + 128) * 4], 42);
    EXPECT_EQ(atlas.rgba[(std::size_t{128} * 1024 + 128) * 4 + 3], 255);
    EXPECT_EQ(atlas.rgba[(std::size_t{128} * 1024 + 300) * 4], 255);
    EXPECT_EQ(atlas.rgba[0], 0);
}

TEST(InlineModel, ValueForms) {
    const struct {
        const char* value;
        std::optional<std::uint64_t> want;
    } cases[] = {{"*7", 7},          {"*+7", 7},          {"*", std::nullopt},  {"*+", std::nullopt},
                 {"*-7", std::nullopt}, {"*7a", std::nullopt}, {"*10", std::nullopt}, {"7", std::nullopt},
                 {"*99999999999999999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(inline_model_number(c.value, 10), c.want) << c.value;
}

TEST(Materials, OwnBatchAndLooseLookup) {
    Material plain;
    plain.stages.emplace_back();
    EXPECT_FALSE(material_needs_own_batch(plain));
    Material normal_wave = plain;
    normal_wave.deforms.emplace_back(deform::WaveNormal{});
    EXPECT_FALSE(material_needs_own_batch(normal_wave));
    Material moving = plain;
    moving.deforms.emplace_back(deform::Move{});
    EXPECT_TRUE(material_needs_own_batch(moving));
    Material blended = plain;
    blended.stages[0].blend = BlendMode::Add;
    EXPECT_TRUE(material_needs_own_batch(blended));

    MaterialTable table;
    table["models/a/skin"] = plain;
    EXPECT_EQ(find_material_loosely(nullptr, table, "models/a/skin.tga"), &table["models/a/skin"]);
    EXPECT_EQ(find_material_loosely(nullptr, table, "models/a/other.tga"), nullptr);
}

TEST(Waves, Functions) {
    const struct {
        const char* func;
        float phase, t, want;
    } cases[] = {{"square", 0, 0.25f, 3.0f}, {"square", 0, 0.75f, -1.0f}, {"sin", 0.25f, 0, 3.0f},
                 {"sawtooth", 0, 0.25f, 1.5f}, {"inversesawtooth", 0, 0.25f, 2.5f}, {"triangle", 0, 0.5f, 3.0f},
                 {"bogus", 0, 0.3f, 1.0f}, {"sawtooth", 0, -0.25f, 2.5f}};
    for (const auto& c : cases) {
        const Wave w{c.func, 1.0f, 2.0f, c.phase, 1.0f};
        EXPECT_NEAR(evaluate_wave(w, c.t), c.want, 1e-5f) << c.func << " " << c.t;
    }
}

TEST(Motion, LoopPulseAndRest) {
    ModelMotion m;
    m.path = {{Vec3(0, 0, 0), 5.0f}, {Vec3(10, 0, 0), 5.0f}};
    m.start_time = 2.0f;
    m.rest_position = Vec3(7, 7, 7);
    m.base_scale = 3.0f;
    // Before the start: rest position and base scale.
    auto before = evaluate_model_motion(m, 1.0f);
    EXPECT_EQ(before.position, Vec3(7, 7, 7));
    EXPECT_EQ(before.scale, 3.0f);
    // 25 s after the start of a 10 s loop is 5 s in: the second point.
    EXPECT_NEAR(evaluate_model_motion(m, 27.0f).position.x, 10.0f, 1e-4f);
    m.mode = 1;
    EXPECT_NEAR(evaluate_model_motion(m, 2.0f).scale, 1.2f / 1.5f * 3.0f, 1e-5f);
    // Turning about z only: yaw speed 90 deg/s for 1 s.
    ModelMotion turn;
    turn.angular_speeds = Vec3(0, 90, 0);
    const auto r = evaluate_model_motion(turn, 1.0f).rotation;
    EXPECT_NEAR(r.z, std::sin(std::numbers::pi_v<float> / 4), 1e-5f);
}

WorldBatch batch_with(BlendMode blend, bool depth_write, AlphaTest test, bool sky = false) {
    WorldBatch b;
    DrawStage s;
    s.stage.blend = blend;
    s.stage.depth_write = depth_write;
    s.stage.alpha_test = test;
    b.stages.push_back(s);
    b.sky = sky;
    return b;
}

TEST(Passes, OpaqueOrTranslucent) {
    const std::vector<WorldBatch> models = {
        batch_with(BlendMode::Opaque, false, AlphaTest::None), batch_with(BlendMode::Alpha, true, AlphaTest::Ge128),
        batch_with(BlendMode::Alpha, false, AlphaTest::Ge128), batch_with(BlendMode::Add, false, AlphaTest::None, true)};
    EXPECT_EQ(select_pass_models(models, 0, models.size(), false), (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(select_pass_models(models, 0, models.size(), true), (std::vector<std::size_t>{2}));
    EXPECT_EQ(select_pass_models(models, 1, 99, false), (std::vector<std::size_t>{1, 3}));
}

TEST(DrawMesh, CompactionRenumbersInFirstUse) {
    std::vector<platform::Vertex> v(5);
    for (std::size_t i = 0; i < v.size(); ++i) v[i].position.x = static_cast<float>(i);
    const std::vector<std::uint16_t> idx = {4, 2, 4, 1, 2, 4};
    const auto mesh = build_draw_mesh(v, idx, true);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint16_t>{0, 1, 0, 2, 1, 0}));
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[0].position.x, 4.0f);
    EXPECT_EQ(mesh.vertices[2].position.x, 1.0f);
    EXPECT_EQ(build_draw_mesh(v, idx, false).vertices.size(), 5u);
}

TEST(Bounds, EntityTransformAndViewVolume) {
    EntityTransform t{1, Vec3(10, 0, 0), quat_xyzw(0, 0, std::sin(std::numbers::pi_v<float> / 4), std::cos(std::numbers::pi_v<float> / 4))};
    const auto box = model_world_bounds(Vec3(0, 0, 0), Vec3(2, 1, 1), t, Vec3(0, 0, 5));
    EXPECT_NEAR(box.min.x, 9.0f, 1e-5f);
    EXPECT_NEAR(box.max.y, 2.0f, 1e-5f);
    EXPECT_NEAR(box.min.z, 5.0f, 1e-5f);
    set_view_volume(std::nullopt);
    EXPECT_FALSE(box_outside_view({Vec3(100), Vec3(200)}));
    set_view_volume(glm::mat4(1.0f));
    EXPECT_TRUE(box_outside_view({Vec3(2, -0.5f, -0.5f), Vec3(3, 0.5f, 0.5f)}));
    EXPECT_FALSE(box_outside_view({Vec3(0.5f, -0.5f, -0.5f), Vec3(3, 0.5f, 0.5f)}));
    set_view_volume(std::nullopt);
}

TEST(Deforms, MoveAndBulge) {
    const Wave one{"square", 1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(deform_vertex(deform::Move{{1, 2, 3}, one}, Vec3(1), Vec3(0), Vec2(0), 0.0f), Vec3(2, 3, 4));
    EXPECT_EQ(deform_vertex(deform::Autosprite{}, Vec3(1), Vec3(0, 0, 1), Vec2(0), 0.0f), Vec3(1));
    const Vec3 bulged = deform_vertex(deform::Bulge{std::numbers::pi_v<float> / 2, 2.0f, 0.0f}, Vec3(0), Vec3(0, 0, 1), Vec2(1, 0), 0.0f);
    EXPECT_NEAR(bulged.z, 2.0f, 1e-5f);
}

// Both wave deforms divide by their spread through one guard.
TEST(Deforms, WaveSpreadPhaseIsGuarded) {
    const struct {
        float spread;
        float want;  // for a position whose coordinates sum to 6
    } cases[] = {{2.0f, 3.0f}, {0.5f, 12.0f}, {0.001f, 6.0f / 0.001f}, {0.0f, 6.0f / 0.001f},
                 {0.0001f, 6.0f / 0.001f}, {-3.0f, 6.0f / 0.001f}};
    for (const auto& c : cases) EXPECT_EQ(wave_spread_phase(Vec3(1.0f, 2.0f, 3.0f), c.spread), c.want) << c.spread;
}

// A batch whose indices run past its vertices cannot be drawn: the pass still
// considers and draws the others and returns the first failure, by index.
TEST(WorldPass, ABrokenBatchLeavesTheOthersDrawnAndIsReported) {
    platform::NullGpu gpu;
    WorldProgramCache programs(gpu);
    const WorldProgram program = programs.get(0).value();
    const struct {
        const char* name;
        std::vector<std::uint16_t> last_index;  // per batch; 2 is sound
        bool translucent;
        const char* error;  // empty when every batch draws
    } cases[] = {
        {"all sound", {2, 2, 2}, false, ""},
        {"middle broken", {2, 7, 2}, false, "Drawing batch 1: Mesh index 7 out of range for 3 vertices"},
        {"first and last broken", {9, 2, 5}, false, "Drawing batch 0: Mesh index 9 out of range for 3 vertices"},
        {"translucent pass", {2, 2, 4}, true, "Drawing batch 2: Mesh index 4 out of range for 3 vertices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderWorld world;
        world.bounds_test = false;
        world.programs = {program};
        world.distinct_programs = {program};
        for (std::uint16_t last : c.last_index) {
            WorldBatch b;
            b.vertices.resize(3);
            b.base_vertices = b.vertices;
            b.indices = {0, 1, last};
            b.stages.emplace_back();
            if (c.translucent) b.stages.back().stage.blend = BlendMode::Add;
            world.batches.push_back(std::move(b));
        }
        const Result<void> drawn = c.translucent
                                       ? draw_translucent_pass(gpu, world, Vec3(0.0f), Vec3(1, 0, 0), 0.0f, false, {})
                                       : draw_world(gpu, world, Vec3(0.0f), 0.0f, false, false, {});
        EXPECT_EQ(drawn ? std::string() : drawn.error().full(), c.error);
        EXPECT_EQ(world.draw_counters[MODELS_CONSIDERED], c.last_index.size());
        EXPECT_EQ(world.draw_counters[TRIANGLES_SUBMITTED], c.last_index.size());
    }
}

// A render world drawn with one program, as the pass tests set it up.
RenderWorld world_with_program(const WorldProgram& program, bool bounds_test) {
    RenderWorld world;
    world.bounds_test = bounds_test;
    world.programs = {program};
    world.distinct_programs = {program};
    return world;
}

// Only batches whose vertices cannot change from frame to frame get buffers
// filled at load, one per stage; a batch the GPU refuses keeps the per-frame
// path. Drawn from either, a pass counts and reports the same.
TEST(WorldPass, FixedBatchesAreDrawnFromBuffersFilledOnce) {
    platform::NullGpu gpu;
    WorldProgramCache programs(gpu);
    const WorldProgram program = programs.get(0).value();
    const struct {
        const char* name;
        void (*change)(WorldBatch&);
        std::size_t meshes;  // 0: none
    } cases[] = {
        {"plain", [](WorldBatch&) {}, 1},
        {"two stages", [](WorldBatch& b) { b.stages.emplace_back(); }, 2},
        {"vertex alpha", [](WorldBatch& b) { b.stages.back().stage.alpha_vertex = true; }, 1},
        {"wave deform", [](WorldBatch& b) { b.deforms.push_back(deform::WaveDeform{1.0f, Wave{"sin", 0, 1, 0, 1}}); }, 0},
        {"entity", [](WorldBatch& b) { b.entity_id = 4; }, 0},
        {"sky", [](WorldBatch& b) { b.sky = true; }, 0},
        {"scrolled", [](WorldBatch& b) { b.stages.back().stage.tex_mods.push_back(tex_mod::Scroll{1.0f, 0.0f}); }, 0},
        {"environment", [](WorldBatch& b) { b.stages.back().stage.tc_environment = true; }, 0},
        {"broken indices", [](WorldBatch& b) { b.indices = {0, 1, 7}; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderWorld world = world_with_program(program, false);
        WorldBatch b;
        b.vertices.resize(3);
        b.indices = {0, 1, 2};
        b.stages.emplace_back();
        c.change(b);
        b.base_vertices = b.vertices;
        world.batches.push_back(b);
        RenderWorld unprepared = world_with_program(program, false);
        unprepared.batches.push_back(std::move(b));

        prepare_world_batches(gpu, world);
        const auto& meshes = world.batches[0].stage_meshes;
        EXPECT_EQ(meshes ? meshes->size() : 0u, c.meshes);
        if (meshes) {
            for (const auto& mesh : *meshes) EXPECT_EQ(mesh.index_count(), 3u);
        }

        const std::vector<EntityTransform> transforms = {{4, Vec3(0.0f), QUAT_IDENTITY}};
        const Result<void> drawn = draw_world(gpu, world, Vec3(0.0f), 0.5f, false, false, transforms);
        const Result<void> expected = draw_world(gpu, unprepared, Vec3(0.0f), 0.5f, false, false, transforms);
        EXPECT_EQ(drawn ? std::string() : drawn.error().full(), expected ? std::string() : expected.error().full());
        EXPECT_EQ(world.draw_counters, unprepared.draw_counters);
    }
}

// The clusters a batch's bounds touch are found once at load; culling by
// them keeps what the scan over every leaf decided. Two leaves split at
// x = 0: cluster 0 in front (the eye's), cluster 1 behind.
TEST(WorldPass, PvsByPrecomputedClustersCullsAsTheLeafScan) {
    platform::NullGpu gpu;
    WorldProgramCache programs(gpu);
    const WorldProgram program = programs.get(0).value();
    const struct {
        const char* name;
        Vec3 mins, maxs;
        std::uint8_t pvs_row;  // what cluster 0 sees
        std::uint64_t culled;
    } cases[] = {
        {"behind, unseen", {-60, 8, 8}, {-10, 20, 20}, 0x01, 1},
        {"behind, seen", {-60, 8, 8}, {-10, 20, 20}, 0x03, 0},
        {"in the eye's leaf", {10, 8, 8}, {20, 20, 20}, 0x01, 0},
        {"across both", {-20, 8, 8}, {20, 20, 20}, 0x01, 0},
        {"touching the unseen leaf only at a face", {-80, 8, 8}, {-64, 20, 20}, 0x01, 1},
        {"outside every leaf", {200, 8, 8}, {300, 20, 20}, 0x01, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderWorld world = world_with_program(program, true);
        world.map.planes = {BspPlane{Vec3(1, 0, 0), 0.0f}};
        Visibility& v = world.map.visibility;
        v.nodes = {VisNode{0, {-1, -2}}};
        v.leaves = {VisLeaf{0, Vec3(0, 0, 0), Vec3(64, 64, 64), {}}, VisLeaf{1, Vec3(-64, 0, 0), Vec3(0, 64, 64), {}}};
        v.pvs = {c.pvs_row, 0x02};
        v.bytes_per_cluster = 1;
        v.cluster_count = 2;
        WorldBatch b;
        b.vertices.resize(3);
        b.vertices[0].position = c.mins;
        b.vertices[1].position = c.maxs;
        b.vertices[2].position = c.mins;
        b.base_vertices = b.vertices;
        b.indices = {0, 1, 2};
        b.bounds_min = c.mins;
        b.bounds_max = c.maxs;
        b.stages.emplace_back();
        world.batches.push_back(std::move(b));
        for (bool prepared : {false, true}) {
            if (prepared) prepare_world_batches(gpu, world);
            EXPECT_EQ(world.batches[0].leaf_clusters.has_value(), prepared);
            ASSERT_TRUE(draw_world(gpu, world, Vec3(32, 32, 32), 0.0f, false, false, {}));
            EXPECT_EQ(world.draw_counters[MODELS_CULLED], c.culled) << (prepared ? "prepared" : "scanned");
        }
    }
}

}  // namespace
}  // namespace orr
