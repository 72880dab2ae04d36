// Frames per second of the world draw over a generated map of more than 5,000
// surfaces, 300 frames along a fixed camera path, beside the same loop with
// the world draw skipped; then both the world draw and a minimal loop (the
// same batches from buffers filled once, one trivial program) with
// rasterisation switched off, so that their submission costs compare apart
// from the software rasteriser. Runs in a real window (under Xvfb in CI).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string_view>
#include <cmath>

#include "fixturepack/map_builder.hpp"
#include "assets/asset_pack.hpp"
#include "fixturepack/zip.hpp"

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "platform/shell.hpp"
#include "render/render_world.hpp"
#include "render/world_draw.hpp"

namespace orr {
namespace {

constexpr int FRAMES = 300;

fixturepack::Bytes generated_map() {
    namespace fx = fixturepack;
    fx::MapBuilder builder;
    const int wall = builder.add_shader({"textures/bench/wall", 0, 1}).value();
    const int box = builder.add_shader({"textures/bench/box", 0, 1}).value();
    const auto room = fx::make_room({-2048, -2048, 0}, {2048, 2048, 512}, 16, wall).value();
    for (const auto& b : room) (void)builder.add_brush(0, b);
    // 30 x 30 pillars of six faces each: 5,400 surfaces and more.
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) {
            const double x = -1900 + i * 128, y = -1900 + j * 128;
            (void)builder.add_brush(0, fx::make_box({x, y, 0}, {x + 48, y + 48, 64.0 + (i * 7 + j * 13) % 200}, box).value());
        }
    builder.set_entities("{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 0 64\"\n}\n");
    return fx::write_bsp(builder.build().value()).value();
}

constexpr std::string_view TRIVIAL_VERTEX = R"(#version 100
attribute vec3 position;
uniform mat4 Model;
uniform mat4 Projection;
void main() { gl_Position = Projection * Model * vec4(position, 1.0); }
)";
constexpr std::string_view TRIVIAL_FRAGMENT = R"(#version 100
precision mediump float;
void main() { gl_FragColor = vec4(1.0, 0.5, 0.25, 1.0); }
)";

enum class Loop { Skipped, WorldDraw, WorldDrawDiscarded, Minimal, MinimalDiscarded };
constexpr Loop LOOPS[] = {Loop::Skipped, Loop::WorldDraw, Loop::WorldDrawDiscarded, Loop::Minimal,
                          Loop::MinimalDiscarded};

struct Run {
    std::array<double, std::size(LOOPS)> fps{};
    std::uint64_t surfaces = 0;
    std::uint64_t minimal_draws = 0;
};

Task<Result<void>> frames(platform::Shell& shell, AssetPack* pack, Run* run) {
    platform::Gpu& gpu = shell.gpu();
    auto world_r = load_map_scene(*pack, gpu, "bench", 1, RenderWorldServices{});
    if (!world_r) co_return std::move(world_r).error();
    RenderWorld world = std::move(world_r).value();
    run->surfaces = world.map.surfaces.size();
    // The minimal loop: every stage of every batch, whole, from buffers filled here.
    auto trivial = gpu.create_material(TRIVIAL_VERTEX, TRIVIAL_FRAGMENT, {});
    if (!trivial) co_return std::move(trivial).error();
    std::vector<platform::Mesh> meshes;
    for (const WorldBatch& b : world.batches) {
        auto mesh = gpu.create_mesh(b.base_vertices, b.indices);
        if (!mesh) co_return std::move(mesh).error();
        for (std::size_t k = 1; k < b.stages.size(); ++k) meshes.push_back(CO_TRY(gpu.create_mesh(b.base_vertices, b.indices)));
        meshes.push_back(std::move(*mesh));
    }
    run->minimal_draws = meshes.size();
    platform::Camera3d camera;
    camera.fovy = 1.2f;
    camera.far_plane = 8000.0f;
    for (std::size_t l = 0; l < std::size(LOOPS); ++l) {
        const Loop loop = LOOPS[l];
        const bool discard = loop == Loop::WorldDrawDiscarded || loop == Loop::MinimalDiscarded;
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < FRAMES; ++f) {
            const float a = static_cast<float>(f) / FRAMES * 6.2831853f;
            camera.position = {1500.0f * std::cos(a), 1500.0f * std::sin(a), 300.0f};
            camera.target = {0.0f, 0.0f, 60.0f};
            gpu.set_camera(camera);
            gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
            gpu.clear_depth();
            gpu.set_rasterizer_discard(discard);
            if (loop == Loop::WorldDraw || loop == Loop::WorldDrawDiscarded) {
                set_view_volume(gpu.view_projection());
                CO_TRY(draw_world(gpu, world, camera.position, static_cast<float>(f) / 60.0f, false, false, {}));
            } else if (loop == Loop::Minimal || loop == Loop::MinimalDiscarded) {
                for (const platform::Mesh& mesh : meshes) gpu.draw_mesh(mesh, {&*trivial, nullptr, glm::mat4(1.0f)});
            }
            gpu.set_rasterizer_discard(false);
            co_await next_frame();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run->fps[l] = FRAMES / seconds;
    }
    set_view_volume(std::nullopt);
    meshes.clear();
    world = RenderWorld{};
    co_return Result<void>{};
}

void BM_WorldDrawBesideSkipped300Frames(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("orr-k-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    fixturepack::ZipWriter zip;
    if (!zip.add("maps/bench.bsp", generated_map())) return state.SkipWithError("zip");
    auto bytes = zip.finish();
    if (!bytes) return state.SkipWithError("zip");
    std::ofstream(folder / "pak0.pk3", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    auto opened = open_asset_pack(folder, {folder / "pak0.pk3"});
    if (!opened) return state.SkipWithError(opened.error().full().c_str());
    AssetPack& pack_ref = *opened;
    Run run;
    for (auto _ : state) {
        platform::WindowConfig config;
        config.title = "Orrimond";
        config.width = 640;
        config.height = 480;
        config.high_dpi = false;
        config.resizable = false;
        auto result = platform::run_window(config, [&](platform::Shell& shell) { return frames(shell, &pack_ref, &run); });
        if (!result) {
            state.SkipWithError(result.error().full().c_str());
            return;
        }
    }
    std::filesystem::remove_all(folder);
    auto fps = [&](Loop loop) { return run.fps[static_cast<std::size_t>(loop)]; };
    auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    state.counters["fps_skipped"] = fps(Loop::Skipped);
    state.counters["fps_draw"] = fps(Loop::WorldDraw);
    state.counters["ratio"] = ratio(fps(Loop::WorldDraw), fps(Loop::Skipped));
    state.counters["fps_draw_discard"] = fps(Loop::WorldDrawDiscarded);
    state.counters["fps_minimal"] = fps(Loop::Minimal);
    state.counters["fps_minimal_discard"] = fps(Loop::MinimalDiscarded);
    // The overhead of our draw path: how many times the minimal loop's
    // submission cost the world draw's is (the target is at most 2).
    state.counters["submit_ratio"] = ratio(fps(Loop::MinimalDiscarded), fps(Loop::WorldDrawDiscarded));
    state.counters["surfaces"] = static_cast<double>(run.surfaces);
    state.counters["minimal_draws"] = static_cast<double>(run.minimal_draws);
}

// One window per process: both loops run in it, the skipped one first.
BENCHMARK(BM_WorldDrawBesideSkipped300Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orr

BENCHMARK_MAIN();
