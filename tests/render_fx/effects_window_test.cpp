// The effect frame in a real window over the demo room (with the effect
// textures): a light brightens the floor and shows its flare, the blob shadow
// darkens the floor, far translucent geometry is drawn before near, and the
// distance fog takes over the far wall; the world's own translucent
// surfaces are sorted with the queued effects.
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/float.hpp"
#include "platform/png.hpp"
#include "platform/shell.hpp"
#include "render/lights.hpp"
#include "render/render_world.hpp"
#include "render/world_draw.hpp"
#include "render_fx/light_effect_draws.hpp"

namespace orr {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Frame {
    std::vector<DynamicLight> lights;
    std::optional<Vec3> shadow_at;
    bool quads = false;
    bool under_water = false;  // the pool's water queued over a quad below its surface
    std::optional<Vec4> distance_fog;
};

struct Findings {
    std::vector<std::string> failures;
    std::vector<platform::Image> shots;
    glm::mat4 view_projection{1.0f};
};

platform::Camera3d room_camera() {
    platform::Camera3d camera;
    camera.position = {0.0f, -220.0f, 120.0f};
    camera.target = {0.0f, 0.0f, 40.0f};
    camera.up = {0.0f, 0.0f, 1.0f};
    camera.fovy = 1.2f;
    camera.near_plane = 2.0f;
    camera.far_plane = 30000.0f;
    camera.aspect = 320.0f / 240.0f;
    return camera;
}

EffectMeshData coloured_quad(float y, std::array<std::uint8_t, 4> colour) {
    EffectMeshData mesh;
    for (Vec3 p : {Vec3(-60, y, 10), Vec3(60, y, 10), Vec3(60, y, 120), Vec3(-60, y, 120)}) {
        platform::Vertex v;
        v.position = p;
        std::copy(colour.begin(), colour.end(), v.color);
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

Task<Result<void>> draw_frames(platform::Shell& shell, AssetPack* pack, std::vector<Frame> frames, Findings* out) {
    platform::Gpu& gpu = shell.gpu();
    // A map with distance fog: the world programs keep their fog part.
    RenderWorldServices services;
    services.load_map_environment = [](AssetPack&, std::string_view, const BspMap&,
                                       const MaterialTable&) -> Result<MapEnvironment> {
        MapEnvironment environment;
        environment.fog.distance_fog = Vec4(1.0f, 0.0f, 1.0f, 200.0f);
        environment.distance_fog = 200.0f;
        return environment;
    };
    auto world_r = load_map_scene(*pack, gpu, "demo", 1, services);
    if (!world_r) co_return std::move(world_r).error();
    RenderWorld world = std::move(world_r).value();
    EffectFrame effects(gpu);
    const platform::Camera3d camera = room_camera();
    out->view_projection = platform::camera_view_projection(camera, 320.0f / 240.0f);
    for (const Frame& f : frames) {
        platform::Image screen;
        world.environment.fog.distance_fog = f.distance_fog.value_or(Vec4(0.0f));
        for (int repeat = 0; repeat < 2; ++repeat) {
            gpu.set_camera(camera);
            gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
            gpu.clear_depth();
            set_view_volume(gpu.view_projection());
            select_nearest_lights(f.lights, camera.position, world.collision);
            begin_scene_effects(effects, camera, 0.0f, world.environment.fog, false);
            world.dynamic_lights = true;
            CO_TRY(draw_world(gpu, world, camera.position, 0.0f, false, false, {}));
            world.dynamic_lights = false;
            if (f.shadow_at) draw_blob_shadow(effects, world.effects.shadow, world.collision, *f.shadow_at);
            if (f.quads) {
                // Queued near first: the flush must still draw the far one first.
                queue_model_translucency(effects, coloured_quad(0.0f, {0, 255, 0, 128}), EffectBlend{BlendMode::Alpha});
                queue_model_translucency(effects, coloured_quad(60.0f, {255, 0, 0, 128}), EffectBlend{BlendMode::Alpha});
            }
            if (f.under_water) {
                CO_TRY(queue_world_translucency(effects, world, 0.0f, {}));
                EffectMeshData quad;
                for (Vec3 p : {Vec3(-250, 5, 60), Vec3(-175, 5, 60), Vec3(-175, 85, 60), Vec3(-250, 85, 60)}) {
                    platform::Vertex v;
                    v.position = p;
                    v.color[1] = v.color[2] = 0;
                    quad.vertices.push_back(v);
                }
                quad.indices = {0, 1, 2, 0, 2, 3};
                queue_model_translucency(effects, std::move(quad), EffectBlend{BlendMode::Alpha});
            }
            draw_light_flares(effects, world.effects.flare, camera.position,
                              effect_view_direction(camera.target - camera.position));
            Result<void> flushed = ok();
            flush_translucent_queue(effects, &flushed);
            CO_TRY(std::move(flushed));
            gpu.flush();
            auto s = gpu.read_screen();
            if (!s) co_return std::move(s).error();
            screen = std::move(*s);
            co_await next_frame();
        }
        out->shots.push_back(std::move(screen));
    }
    const std::filesystem::path png = std::filesystem::path(ORR_TEST_OUTPUT) / "effects_room.png";
    std::filesystem::create_directories(png.parent_path());
    if (auto w = platform::write_png_file(out->shots[1], png.string()); !w) co_return std::move(w).error();
    set_frame_lights({});
    co_return Result<void>{};
}

Rgb pixel(const platform::Image& image, const glm::mat4& vp, Vec3 point) {
    const glm::vec4 clip = vp * glm::vec4(point, 1.0f);
    const auto x = saturating_cast<std::uint32_t>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(image.width));
    const auto y = saturating_cast<std::uint32_t>((0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(image.height));
    if (x >= image.width || y >= image.height) return {-1, -1, -1};
    const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

std::string text(Rgb c) { return fmt::format("({}, {}, {})", c.r, c.g, c.b); }

TEST(EffectsWindow, LightsShadowQueueOrderAndFog) {
    const std::filesystem::path data = std::filesystem::path(ORR_FIXTURE_DATA) / "effects";
    auto archives = list_pack_archives(data);
    ASSERT_TRUE(archives) << archives.error().full();
    auto pack = open_asset_pack(data, *archives);
    ASSERT_TRUE(pack) << pack.error().full();

    DynamicLight light;
    light.position = {0.0f, 0.0f, 40.0f};
    light.colour = {1.0f, 1.0f, 1.0f};
    light.radius = 250.0f;
    light.flare = true;
    std::vector<Frame> frames(6);
    frames[1].lights = {light};
    frames[2].shadow_at = Vec3(90.0f, -60.0f, 8.0f);
    frames[3].quads = true;
    frames[4].distance_fog = Vec4(1.0f, 0.0f, 1.0f, 200.0f);
    frames[5].under_water = true;

    Findings out;
    platform::WindowConfig config;
    config.title = "Orrimond";
    config.width = 320;
    config.height = 240;
    config.high_dpi = false;
    config.resizable = false;
    auto result = platform::run_window(
        config, [&](platform::Shell& shell) { return draw_frames(shell, &*pack, frames, &out); });
    ASSERT_TRUE(result) << result.error().full();
    ASSERT_EQ(out.shots.size(), 6u);
    const glm::mat4& vp = out.view_projection;

    // The floor beside the light, away from its flare, is brighter with the light.
    const Vec3 floor_point(-110.0f, -40.0f, 8.0f);
    const Rgb dark = pixel(out.shots[0], vp, floor_point), lit = pixel(out.shots[1], vp, floor_point);
    EXPECT_GT(lit.r, dark.r + 25) << text(dark) << " -> " << text(lit);
    EXPECT_GT(lit.g, dark.g + 25) << text(dark) << " -> " << text(lit);
    // The flare (its texture 255, 240, 200, added) over the light's position.
    const Rgb flare = pixel(out.shots[1], vp, light.position);
    EXPECT_GE(flare.r, 250) << text(flare);
    EXPECT_GE(flare.g, 235) << text(flare);

    // The shadow's centre is darker than the same floor without it.
    const Vec3 shadow_point(90.0f, -60.0f, 8.0f);
    const Rgb bare = pixel(out.shots[0], vp, shadow_point), shaded = pixel(out.shots[2], vp, shadow_point);
    EXPECT_LT(shaded.r, bare.r - 10) << text(bare) << " -> " << text(shaded);
    EXPECT_LT(shaded.g, bare.g - 10) << text(bare) << " -> " << text(shaded);

    // The near green quad lies over the far red one.
    const Rgb quads = pixel(out.shots[3], vp, Vec3(0.0f, 0.0f, 60.0f));
    EXPECT_GT(quads.g, quads.r + 30) << text(quads);

    // The far wall is all fog colour; the nearer floor keeps some of its own.
    const Rgb wall = pixel(out.shots[4], vp, Vec3(-150.0f, 256.0f, 150.0f));
    EXPECT_GE(wall.r, 250) << text(wall);
    EXPECT_LE(wall.g, 5) << text(wall);
    EXPECT_GE(wall.b, 250) << text(wall);
    const Rgb near_floor = pixel(out.shots[4], vp, Vec3(0.0f, -100.0f, 8.0f));
    EXPECT_GT(near_floor.g, wall.g + 20) << text(near_floor);

    // The red quad below the pool's surface is farther than the water, so the
    // one queue draws it first and the water over it: it shows through.
    const Vec3 under(-215.0f, 70.0f, 60.0f);
    const Rgb wet = pixel(out.shots[5], vp, under);
    EXPECT_GT(wet.r, wet.g + 60) << text(wet);
    EXPECT_GT(wet.b, 30) << text(wet);  // the water lies over the red
}

}  // namespace
}  // namespace orr
