// The demo room as the game draws it at its window size, from the player
// start: frames per second, and fragment shader runs per frame against the
// window's pixel count (where the driver counts them). Runs in a real window
// (under Xvfb in CI).
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "assets/asset_pack.hpp"
#include "level/spawn_points.hpp"
#include "platform/shell.hpp"
#include "render/camera_portal/portal_views.hpp"
#include "render/render_world.hpp"
#include "render/world_draw.hpp"
#include "viewer/frame.hpp"

namespace orr {
namespace {

constexpr int FRAMES = 200;

struct Run {
    double fps = 0.0;
    std::optional<std::uint64_t> fragments;
    double pixels = 0.0;
};

// What the game's scene draw does each frame.
Result<void> draw_demo_frame(platform::Gpu& gpu, RenderWorld& world, const platform::Camera3d& camera, float time,
                             std::span<const EntityTransform> transforms) {
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    gpu.set_camera(camera);
    gpu.clear_depth();
    set_view_volume(gpu.view_projection());
    const Vec3 direction = camera.target - camera.position;
    TRY(render_portal_views(gpu, world, camera, time, false, transforms));
    TRY(draw_world(gpu, world, camera.position, time, false, false, transforms));
    TRY(draw_translucent_pass(gpu, world, camera.position, direction, time, false, transforms));
    gpu.flush();
    gpu.set_camera(platform::Camera2d{});
    return {};
}

Task<Result<void>> frames(platform::Shell& shell, AssetPack* pack, Run* run) {
    platform::Gpu& gpu = shell.gpu();
    RenderWorld world = CO_TRY(load_map_scene(*pack, gpu, "demo", 1, RenderWorldServices{}));
    const SpawnPoint start = default_spawn_point(world.map);
    const platform::Camera3d camera = scene_camera(start, start.yaw, 0.0f);
    const std::vector<EntityTransform> transforms = resting_transforms(world);
    const glm::uvec2 screen = gpu.screen_size();
    run->pixels = static_cast<double>(screen.x) * screen.y;
    gpu.begin_fragment_count();
    CO_TRY(draw_demo_frame(gpu, world, camera, 0.0f, transforms));
    run->fragments = gpu.end_fragment_count();
    co_await next_frame();
    const auto begin = std::chrono::steady_clock::now();
    for (int f = 0; f < FRAMES; ++f) {
        CO_TRY(draw_demo_frame(gpu, world, camera, static_cast<float>(f) / 60.0f, transforms));
        co_await next_frame();
    }
    run->fps = FRAMES / std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    set_view_volume(std::nullopt);
    co_return Result<void>{};
}

void BM_DemoRoomFrames(benchmark::State& state) {
    auto opened = open_asset_pack(ORR_DEMO_DATA, {std::filesystem::path(ORR_DEMO_DATA) / "pak0.pk3"});
    if (!opened) return state.SkipWithError(opened.error().full().c_str());
    Run run;
    for (auto _ : state) {
        platform::WindowConfig config;
        config.title = "Orrimond";
        config.resizable = false;
        auto result = platform::run_window(config, [&](platform::Shell& shell) { return frames(shell, &*opened, &run); });
        if (!result) return state.SkipWithError(result.error().full().c_str());
    }
    state.counters["fps"] = run.fps;
    state.counters["pixels"] = run.pixels;
    // Fragment shader runs per window pixel in one frame; -1 where the driver cannot count.
    state.counters["fragments_per_pixel"] =
        run.fragments && run.pixels > 0.0 ? static_cast<double>(*run.fragments) / run.pixels : -1.0;
}

BENCHMARK(BM_DemoRoomFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orr

BENCHMARK_MAIN();
