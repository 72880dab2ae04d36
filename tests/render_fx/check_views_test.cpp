// The check views: the portrait camera and its frame, captures after the
// queue, the fixed-camera scene, the quads, and the Zurod probe's verdict.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.hpp"
#include "render_fx/check_views.hpp"

namespace orr {
namespace {

class CheckViews : public ::testing::Test {
protected:
    platform::NullGpu gpu_{{400, 300}};
    EffectFrame frame_{gpu_};
};

TEST(PortraitCamera, SizeScalesTheViewAndIsAtLeastATenth) {
    const struct {
        Vec3 point;
        float size;
        Vec3 eye, target;
    } cases[] = {
        {{0, 0, 0}, 1.0f, {120, -140, 80}, {0, 0, 35}},
        {{0, 0, 0}, 0.0f, {12, -14, 8}, {0, 0, 3.5f}},
        {{0, 0, 0}, -4.0f, {12, -14, 8}, {0, 0, 3.5f}},
        {{10, 20, 30}, 2.0f, {250, -260, 190}, {10, 20, 100}},
    };
    for (const auto& c : cases) {
        const platform::Camera3d camera = portrait_camera(c.point, c.size);
        EXPECT_NEAR(glm::length(camera.position - c.eye), 0.0f, 1e-4f) << c.size;
        EXPECT_NEAR(glm::length(camera.target - c.target), 0.0f, 1e-4f) << c.size;
        EXPECT_EQ(camera.up, Vec3(0, 0, 1));
        EXPECT_EQ(camera.fovy, 0.8726646f);
        EXPECT_EQ(camera.near_plane, 0.1f);
        EXPECT_EQ(camera.far_plane, 30000.0f);
        EXPECT_FALSE(camera.aspect.has_value());
    }
}

TEST_F(CheckViews, PortraitViewOpensAFullbrightFrameWithoutMatrix) {
    const platform::Camera3d camera = begin_portrait_view(frame_, Vec3(0.0f), 1.0f);
    const TranslucencyQueue& q = frame_.queue();
    EXPECT_TRUE(q.collecting);
    EXPECT_TRUE(q.fullbright);
    EXPECT_FALSE(q.view_projection.has_value());
    EXPECT_EQ(q.eye, Vec3(120, -140, 80));
    EXPECT_EQ(q.view_direction, effect_view_direction(Vec3(-120, 140, -45)));
    EXPECT_EQ(q.effect_time, 0.0f);
    EXPECT_EQ(gpu_.view_projection(), platform::camera_view_projection(camera, 400.0f / 300.0f));
}

TEST_F(CheckViews, CaptureFlushesAnOpenFrameOnly) {
    begin_portrait_view(frame_, Vec3(0.0f), 1.0f);
    queue_model_translucency(frame_, make_quad_mesh(nullptr, 0.0f, Vec4(1.0f)), EffectBlend{BlendMode::Alpha});
    ASSERT_EQ(frame_.queue().batches.size(), 1u);
    auto shot = capture_effect_frame(frame_);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 400u);
    EXPECT_EQ(shot->height, 300u);
    EXPECT_FALSE(frame_.queue().collecting);
    EXPECT_TRUE(frame_.queue().batches.empty());
    // A closed frame is read as it stands.
    EXPECT_TRUE(capture_effect_frame(frame_));
    EXPECT_FALSE(frame_.queue().collecting);
}

TEST(QuadMesh, CornersCoordinatesAndClampedColour) {
    const EffectMeshData mesh = make_quad_mesh(nullptr, 7.0f, Vec4(2.0f, -1.0f, 0.5f, 1.0f));
    ASSERT_EQ(mesh.vertices.size(), 4u);
    const Vec3 corners[] = {{-1, -1, 7}, {1, -1, 7}, {1, 1, 7}, {-1, 1, 7}};
    const Vec2 uv[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices[i].position, corners[i]) << i;
        EXPECT_EQ(mesh.vertices[i].texcoord, uv[i]) << i;
        EXPECT_EQ(std::vector<int>(mesh.vertices[i].color, mesh.vertices[i].color + 4),
                  (std::vector<int>{255, 0, 127, 255}));
        EXPECT_EQ(mesh.vertices[i].normal, glm::vec4(0.0f));
    }
    EXPECT_EQ(mesh.indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(CheckViews, NamedQuadsFadeByAlphaAndSkipUnknownNames) {
    auto texture = gpu_.create_texture(1, 1, std::vector<std::uint8_t>(4, 255));
    ASSERT_TRUE(texture);
    const NamedTextures textures = {{"glow", std::make_shared<const platform::Texture>(std::move(*texture))}};
    const Vec3 a(0, 5, 0), b(1, 5, 0), c(1, 5, 1), d(0, 5, 1);
    begin_effect_frame(frame_, Vec3(0), Vec3(0, 1, 0), 3.0f, FogState{}, false);
    draw_named_texture_quad(frame_, textures, "missing", a, b, c, d, 0.5f);
    EXPECT_TRUE(frame_.queue().batches.empty());
    EXPECT_TRUE(frame_.queue().retained.empty());

    // Half faded: queued, its alpha bytes scaled once more by the opacity.
    draw_named_texture_quad(frame_, textures, "glow", a, b, c, d, 0.5f);
    ASSERT_EQ(frame_.queue().batches.size(), 1u);
    const TranslucentItem& item = frame_.queue().batches[0][0];
    EXPECT_EQ(item.mesh.texture, textures.at("glow"));
    const Vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(item.mesh.vertices[i].texcoord, uv[i]) << i;
        EXPECT_EQ(item.mesh.vertices[i].color[3], 63) << i;
    }
    EXPECT_EQ(item.mesh.vertices[2].position, c);
    // Whole: drawn at once and kept until the frame ends.
    draw_named_texture_quad(frame_, textures, "glow", a, b, c, d, 3.0f);
    EXPECT_EQ(frame_.queue().batches.size(), 1u);
    EXPECT_EQ(frame_.queue().retained.size(), 1u);
}

platform::Image image_of(std::vector<std::uint8_t> pixels, std::uint32_t width) {
    platform::Image image;
    image.width = width;
    image.height = static_cast<std::uint32_t>(pixels.size() / 4 / width);
    image.pixels = std::move(pixels);
    return image;
}

TEST(ChangedPixels, ColourCountsAlphaDoesNot) {
    const platform::Image base = image_of({0, 0, 0, 0, 10, 10, 10, 255, 5, 5, 5, 5}, 3);
    const struct {
        const char* name;
        std::vector<std::uint8_t> after;
        std::uint64_t want;
    } cases[] = {
        {"same", {0, 0, 0, 0, 10, 10, 10, 255, 5, 5, 5, 5}, 0},
        {"alpha only", {0, 0, 0, 255, 10, 10, 10, 0, 5, 5, 5, 5}, 0},
        {"one channel each", {1, 0, 0, 0, 10, 11, 10, 255, 5, 5, 4, 5}, 3},
        {"first only", {0, 0, 9, 0, 10, 10, 10, 255, 5, 5, 5, 5}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(count_changed_pixels(base, image_of(c.after, 3)), c.want) << c.name;
}

TEST(GameplayZurod, MoreThanTwoHundredPixelsPass) {
    const struct {
        std::uint64_t changed;
        const char* error;
    } cases[] = {{0, "Gameplay Zurod missing after entry: 0 pixels"},
                 {200, "Gameplay Zurod missing after entry: 200 pixels"},
                 {201, ""}};
    for (const auto& c : cases) {
        GameplayZurodProbe probe;
        probe.label = "entry";
        probe.changed_pixels = c.changed;
        const Result<void> verdict = judge_gameplay_zurod(probe);
        EXPECT_EQ(verdict ? std::string() : verdict.error().full(), c.error) << c.changed;
    }
}

// The probe runs its steps in order on the subject; a headless screen never
// changes, so the character counts as missing.
TEST_F(CheckViews, ProbeRunsItsStepsAndFindsNothingHeadless) {
    struct Subject : ZurodProbeSubject {
        std::vector<std::string> calls;
        Vec3 eye{0.0f};
        void reset_player_state() override { calls.push_back("reset"); }
        Vec3 player_position() const override { return Vec3(5, 6, 7); }
        void set_character_view(EffectFrame& frame, const FogState&, Vec3 at) override {
            calls.push_back(frame.queue().fullbright ? "view fullbright" : "view");
            eye = at;
        }
        Result<void> draw_character_powers(EffectFrame& frame) override {
            calls.push_back("draw");
            queue_model_translucency(frame, make_quad_mesh(nullptr, 0.0f, Vec4(1.0f)), EffectBlend{BlendMode::Alpha});
            return {};
        }
    } subject;
    GameplayZurodProbe probe;
    probe.label = "load";
    const Result<void> verdict = probe_gameplay_zurod(frame_, probe, subject);
    EXPECT_EQ(verdict ? std::string() : verdict.error().full(), "Gameplay Zurod missing after load: 0 pixels");
    EXPECT_EQ(subject.calls, (std::vector<std::string>{"reset", "view fullbright", "draw"}));
    EXPECT_EQ(subject.eye, Vec3(5, 6, 55));
    EXPECT_EQ(probe.baseline.width, 400u);
    EXPECT_FALSE(frame_.queue().collecting);  // what the character queued was flushed
}

// The fixed camera draws the world and closes its own frame, translucent
// batches drawn in the world's pass (none queued).
TEST_F(CheckViews, FixedCameraSceneClosesItsFrame) {
    WorldProgramCache cache(gpu_);
    RenderWorld world;
    world.bounds_test = false;
    world.programs = {cache.get(1).value()};
    world.distinct_programs = world.programs;
    WorldBatch batch;
    batch.vertices.resize(3);
    batch.base_vertices = batch.vertices;
    batch.indices = {0, 1, 2};
    batch.stages.emplace_back();
    batch.stages.back().stage.blend = BlendMode::Alpha;
    world.batches.push_back(batch);
    const FixedCameraSpec spec{Vec3(0, -100, 50), Vec3(0, 0, 0), Vec3(0, 0, 1)};
    ASSERT_TRUE(render_fixed_camera_scene(frame_, world, spec));
    EXPECT_FALSE(frame_.queue().collecting);
    EXPECT_EQ(frame_.queue().eye, spec.position);
    EXPECT_EQ(frame_.queue().effect_time, 1.0f);
    EXPECT_EQ(frame_.queue().view_projection,
              platform::camera_view_projection(fixed_scene_camera(spec), 400.0f / 300.0f));
    EXPECT_EQ(world.draw_counters[MODELS_CONSIDERED], 1u);

    // A broken batch is reported and the rest still closes.
    world.batches[0].indices = {0, 1, 5};
    const Result<void> drawn = render_fixed_camera_scene(frame_, world, spec);
    EXPECT_EQ(drawn ? std::string() : drawn.error().full(), "Drawing batch 0: Mesh index 5 out of range for 3 vertices");
    EXPECT_FALSE(frame_.queue().collecting);
}

}  // namespace
}  // namespace orr
