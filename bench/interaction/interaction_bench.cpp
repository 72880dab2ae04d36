// The world's per-frame machinery and trigger pass on a generated map of 500
// rotating doors and 500 trigger volumes: frames per second of
// `update_movers` followed by `update_trigger_volumes`, with the player
// walking a lane that crosses volumes.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "fixturepack/bsp.hpp"
#include "fixturepack/geometry.hpp"
#include "fixturepack/map_builder.hpp"
#include "interaction/trigger_volumes.hpp"
#include "interaction/world_flags.hpp"

namespace {

using namespace orr;

constexpr int DOORS = 500;
constexpr int VOLUMES = 500;
constexpr double SPACING = 128.0;
constexpr int ROW = 25;  // doors and volumes on a grid, 25 to a row

template <class T>
T must(Result<T> r) {
    if (!r) {
        std::fprintf(stderr, "%s\n", r.error().full().c_str());
        std::abort();
    }
    return std::move(r).value();
}

struct Bench {
    BspMap map;
    CollisionWorld collision;
    interaction::World world = must(interaction::build_world_from_entities(BspMap{}));
};

Bench& bench() {
    static Bench b = [] {
        fixturepack::MapBuilder builder;
        const int solid = must(builder.add_shader({"textures/bench/solid", fixturepack::SURF_NODRAW, 1}));
        const int trigger = must(builder.add_shader({"textures/bench/trigger", fixturepack::SURF_NODRAW, 0}));
        const double extent = ROW * SPACING;
        (void)must(builder.add_brush(0, must(fixturepack::make_box({-64, -64, -16}, {extent, 2 * extent, 0}, solid))));
        std::string entities = "{\n\"classname\" \"worldspawn\"\n}\n";
        for (int i = 0; i < DOORS; ++i) {
            const int model = builder.add_inline_model();
            (void)must(builder.add_brush(model, must(fixturepack::make_box({0, -4, 0}, {56, 4, 88}, solid))));
            const double x = (i % ROW) * SPACING, y = (i / ROW) * SPACING;
            entities += fmt::format("{{\n\"classname\" \"func_rotatingdoor\"\n\"model\" \"*{}\"\n\"origin\" \"{} {} 0\"\n"
                                    "\"targetname\" \"door{}\"\n}}\n",
                                    model, x, y, i);
        }
        for (int i = 0; i < VOLUMES; ++i) {
            const int model = builder.add_inline_model();
            const double x = (i % ROW) * SPACING + 64, y = extent + (i / ROW) * SPACING;
            (void)must(builder.add_brush(model, must(fixturepack::make_box({x, y, 0}, {x + 48, y + 48, 96}, trigger))));
            entities += i % 2 == 0
                            ? fmt::format("{{\n\"classname\" \"trigger_multiple\"\n\"model\" \"*{}\"\n"
                                          "\"thread\" \"lane{}\"\n}}\n",
                                          model, i)
                            : fmt::format("{{\n\"classname\" \"trigger_hurt\"\n\"model\" \"*{}\"\n}}\n", model);
        }
        builder.set_entities(std::move(entities));
        Bench made;
        made.map = must(parse_bsp_map(must(fixturepack::write_bsp(must(builder.build())))));
        made.collision = must(build_collision_world(made.map, PLAYER_SOLID_MASK));
        made.world = must(interaction::build_world_from_entities(made.map));
        interaction::refresh_interaction_flags(made.world, made.collision);
        return made;
    }();
    return b;
}

void BM_MoversAndTriggerVolumes(benchmark::State& state) {
    Bench& b = bench();
    if (b.world.doors.size() != DOORS || b.world.triggers.size() != VOLUMES) {
        state.SkipWithError("the generated map lost doors or volumes");
        return;
    }
    Player player = fresh_player_body(Vec3(0.0f));
    const float lane_y = static_cast<float>(ROW * SPACING + 24.0);
    float x = 0.0f;
    constexpr float DT = 1.0f / 60.0f;
    for (auto _ : state) {
        const Vec3 from(x, lane_y, 0.0f);
        x = x > ROW * SPACING ? 0.0f : x + 6.0f;
        const Vec3 to(x, lane_y, 0.0f);
        player.feet = to;
        Result<void> moved = interaction::update_movers(b.world, DT, b.map, b.collision, player);
        benchmark::DoNotOptimize(moved);
        interaction::InteractionOutcome outcome = interaction::update_trigger_volumes(b.world, DT, from, to);
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MoversAndTriggerVolumes)->Unit(benchmark::kMicrosecond);

}  // namespace
