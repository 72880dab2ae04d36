// Box traces per second on a generated 10,000-brush map, and player body
// ticks per second on the same map (120 ticks are one second of game time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "collision/box_trace.hpp"
#include "fixturepack/bsp.hpp"
#include "fixturepack/geometry.hpp"
#include "fixturepack/map_builder.hpp"
#include "traversal/player_body.hpp"

namespace {

using namespace orr;

constexpr int GRID = 99;  // 99 x 99 pillars and a floor: 9,802 brushes
constexpr double SPACING = 64.0;

// A small deterministic generator, so every run measures the same map and sweeps.
struct Lcg {
    std::uint32_t state = 12345;
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
};

template <class T>
T must(Result<T> r) {
    if (!r) {
        std::fprintf(stderr, "%s\n", r.error().full().c_str());
        std::abort();
    }
    return std::move(r).value();
}

const CollisionWorld& bench_world() {
    static const CollisionWorld world = [] {
        fixturepack::MapBuilder b;
        const int solid = must(b.add_shader({"textures/bench/solid", fixturepack::SURF_NODRAW, 1}));
        const double extent = GRID * SPACING;
        (void)must(b.add_brush(0, must(fixturepack::make_box({-64, -64, -64}, {extent + 64, extent + 64, 0}, solid))));
        Lcg rng;
        int count = 1;
        for (int i = 0; i < GRID; ++i)
            for (int j = 0; j < GRID; ++j) {
                // Every fourth cell is left open so bodies and sweeps have lanes.
                const double x = i * SPACING, y = j * SPACING;
                const double height = (rng.next() % 4 == 0) ? 12.0 : 16.0 + (rng.next() % 240);
                (void)must(b.add_brush(0, must(fixturepack::make_box({x + 16, y + 16, 0}, {x + 48, y + 48, height},
                                                                     solid))));
                ++count;
            }
        // Top up to exactly 10,000 brushes with thin overhead beams.
        for (int k = 0; count < 10000; ++k, ++count) {
            const double y = (k % GRID) * SPACING;
            const double z = 300.0 + (k / GRID) * 40.0;
            (void)must(b.add_brush(0, must(fixturepack::make_box({0, y, z}, {extent, y + 8, z + 8}, solid))));
        }
        b.set_entities("{\n\"classname\" \"worldspawn\"\n}\n");
        const auto bytes = must(fixturepack::write_bsp(must(b.build())));
        const BspMap map = must(parse_bsp_map(bytes));
        if (map.world_model.brush_end - map.world_model.first_brush != 10000) std::abort();
        return must(build_collision_world(map, PLAYER_SOLID_MASK));
    }();
    return world;
}

void BM_TraceActorBox(benchmark::State& state) {
    const CollisionWorld& world = bench_world();
    Lcg rng;
    struct Segment {
        Vec3 start, end;
    };
    std::vector<Segment> segments;
    const float extent = static_cast<float>(GRID * SPACING);
    for (int i = 0; i < 4096; ++i) {
        const Vec3 s(rng.unit() * extent, rng.unit() * extent, 30.0f + rng.unit() * 250.0f);
        const Vec3 d((rng.unit() - 0.5f) * 512.0f, (rng.unit() - 0.5f) * 512.0f, (rng.unit() - 0.5f) * 128.0f);
        segments.push_back({s, s + d});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const Segment& s = segments[i++ & 4095];
        benchmark::DoNotOptimize(trace_box(world, s.start, s.end, ACTOR_HALF_EXTENTS));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TraceActorBox);

void BM_PlayerBodyTick(benchmark::State& state) {
    const CollisionWorld& world = bench_world();
    Player body = fresh_player_body(Vec3(32, 0, 0));
    std::uint64_t tick = 0;
    for (auto _ : state) {
        // Run along the open lane, turning every two seconds, jumping now and then.
        MoveInput input;
        const bool turn = (tick / 240) % 2 == 1;
        input.wish = turn ? Vec2(0.6f, 0.8f) : Vec2(1.0f, 0.0f);
        input.run = true;
        input.jump = tick % 90 == 0;
        step_player_body(body, world, input);
        if (body.feet.x > 6000.0f || body.feet.y > 6000.0f) body = fresh_player_body(Vec3(32, 0, 0));
        ++tick;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["real_time_multiple"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 120.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerBodyTick);

}  // namespace
