// Draws the demo pack's room through the render world and the world draw in a
// real window, then checks pixels at projected points against the colours of
// the room's textures and keeps the picture in the build tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/asset_pack.hpp"
#include "core/float.hpp"
#include "platform/png.hpp"
#include "platform/shell.hpp"
#include "render/render_world.hpp"
#include "render/checker_probe.hpp"
#include "render/world_draw.hpp"

namespace orr {
namespace {

using test::Probe;
using test::Rgb;

constexpr int SLACK = 8;

struct Outcome {
    std::vector<std::string> failures;
    std::uint64_t batches = 0;
    std::array<std::uint64_t, 4> counters{};
};

Task<Result<void>> draw_demo_room(platform::Shell& shell, AssetPack* pack, Outcome* out) {
    platform::Gpu& gpu = shell.gpu();
    auto world_r = load_map_scene(*pack, gpu, "demo", 1, RenderWorldServices{});
    if (!world_r) co_return std::move(world_r).error();
    RenderWorld world = std::move(world_r).value();
    out->batches = world.batches.size();

    platform::Camera3d camera;
    camera.position = {200.0f, -150.0f, 150.0f};
    camera.target = {-128.0f, 128.0f, 40.0f};
    camera.up = {0.0f, 0.0f, 1.0f};
    camera.fovy = 1.2f;
    camera.near_plane = 1.0f;
    camera.far_plane = 4000.0f;
    camera.aspect = 320.0f / 240.0f;

    platform::Image screen;
    for (int frame = 0; frame < 3; ++frame) {
        gpu.set_camera(camera);
        gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
        gpu.clear_depth();
        set_view_volume(gpu.view_projection());
        CO_TRY(draw_world(gpu, world, camera.position, 0.0f, true, false, {}));
        CO_TRY(draw_translucent_pass(gpu, world, camera.position, glm::normalize(camera.target - camera.position), 0.0f,
                                     true, {}));
        gpu.flush();
        auto s = gpu.read_screen();
        if (!s) co_return std::move(s).error();
        screen = std::move(*s);
        co_await next_frame();
    }
    out->counters = world.draw_counters;
    const std::filesystem::path png = std::filesystem::path(ORR_TEST_OUTPUT) / "demo_room.png";
    std::filesystem::create_directories(png.parent_path());
    if (auto w = platform::write_png_file(screen, png.string()); !w) co_return std::move(w).error();

    const glm::mat4 vp = platform::camera_view_projection(camera, 320.0f / 240.0f);
    const Rgb floor_a{170, 160, 140}, floor_b{110, 100, 90};
    const Rgb wall_a{120, 130, 150}, wall_b{90, 100, 120};
    const Rgb crate{150, 100, 50};
    const Probe probes[] = {
        {{-128.0f, 128.0f, 72.0f}, crate, crate, "crate top"},
        {{-50.0f, -60.0f, 8.0f}, floor_a, floor_b, "floor"},
        {{-240.0f, -100.0f, 180.0f}, wall_a, wall_b, "back wall"},
        {{0.0f, 240.0f, 200.0f}, wall_a, wall_b, "side wall"},
    };
    for (const auto& p : probes) {
        const glm::vec4 clip = vp * glm::vec4(p.point, 1.0f);
        const float nx = clip.x / clip.w, ny = clip.y / clip.w;
        const auto x = saturating_cast<std::uint32_t>((nx * 0.5f + 0.5f) * static_cast<float>(screen.width));
        const auto y = saturating_cast<std::uint32_t>((0.5f - ny * 0.5f) * static_cast<float>(screen.height));
        if (clip.w <= 0.0f || x >= screen.width || y >= screen.height) {
            out->failures.push_back(std::string(p.what) + " is off screen");
            continue;
        }
        const std::uint8_t* px = &screen.pixels[(std::size_t{y} * screen.width + x) * 4];
        const Rgb got{px[0], px[1], px[2]};
        if (!test::within(got, p.a, p.b, SLACK))
            out->failures.push_back(std::string(p.what) + " at " + std::to_string(x) + "," + std::to_string(y) + " is (" +
                                    std::to_string(got.r) + "," + std::to_string(got.g) + "," + std::to_string(got.b) + ")");
    }
    world = RenderWorld{};
    co_return Result<void>{};
}

TEST(WorldDrawWindow, DemoRoomShowsItsTextures) {
    auto archives = list_pack_archives(ORR_DEMO_DATA);
    ASSERT_TRUE(archives) << archives.error().full();
    auto pack = open_asset_pack(ORR_DEMO_DATA, *archives);
    ASSERT_TRUE(pack) << pack.error().full();
    Outcome out;
    platform::WindowConfig config;
    config.title = "Orrimond";
    config.width = 320;
    config.height = 240;
    config.high_dpi = false;
    config.resizable = false;
    auto result = platform::run_window(config, [&](platform::Shell& shell) { return draw_demo_room(shell, &*pack, &out); });
    ASSERT_TRUE(result) << result.error().full();
    EXPECT_GT(out.batches, 0u);
    EXPECT_GT(out.counters[MODELS_CONSIDERED], 0u);
    EXPECT_GT(out.counters[TRIANGLES_SUBMITTED], 0u);
    for (const auto& f : out.failures) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace orr
