// The flush of a frame's translucency queue (cull, sort far to near, merge
// runs, gather vertices) at 100,000 and 1,000,000 queued vertices, on the
// null GPU: what the frame pays on the CPU before the driver sees a draw.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/headless.hpp"
#include "render_fx/translucency.hpp"

namespace orr {
namespace {

// Quads spread in depth; every eighth uses a second material, so runs break.
std::vector<TranslucentBatch> quads(EffectFrame& frame, std::size_t vertices) {
    std::vector<TranslucentBatch> out;
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return static_cast<float>(seed % 10000) / 10.0f;
    };
    const EffectMaterial a = *frame.fx_material(1), b = *frame.fx_material(2);
    for (std::size_t n = 0; n + 4 <= vertices; n += 4) {
        TranslucentItem item;
        const float x = next() - 500.0f, y = next() + 10.0f, z = next() - 500.0f;
        for (Vec3 p : {Vec3(x, y, z), Vec3(x + 8, y, z), Vec3(x + 8, y, z + 8), Vec3(x, y, z + 8)}) {
            platform::Vertex v;
            v.position = p;
            item.mesh.vertices.push_back(v);
        }
        item.mesh.indices = {0, 1, 2, 0, 2, 3};
        item.material = (n / 4) % 8 == 0 ? b : a;
        out.push_back(TranslucentBatch{std::move(item)});
    }
    return out;
}

void BM_FlushTranslucencyQueue(benchmark::State& state) {
    platform::NullGpu gpu;
    EffectFrame frame(gpu);
    platform::Camera3d camera;
    camera.position = Vec3(0.0f);
    camera.target = Vec3(0.0f, 1.0f, 0.0f);
    camera.fovy = 1.3f;
    camera.far_plane = 30000.0f;
    const std::vector<TranslucentBatch> batches = quads(frame, static_cast<std::size_t>(state.range(0)));
    std::uint64_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        begin_scene_effects(frame, camera, 0.0f, FogState{}, false);
        for (const TranslucentBatch& batch : batches) queue_translucent_batches(frame, batch);
        state.ResumeTiming();
        triangles = flush_translucent_queue(frame).triangles;
    }
    state.counters["queued_vertices"] = static_cast<double>(state.range(0));
    state.counters["kept_triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_FlushTranslucencyQueue)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orr
