// Microseconds per frame of the two particle paths at their limits: the
// simulated map system with 4,096 live particles traced through a room, and
// the analytic path over 16 emitters of 1,025 serials each (4,096 of them
// alive), computed, sorted and queued.
#include <benchmark/benchmark.h>

#include <memory>

#include "collision/collision_world.hpp"
#include "particles/model_emitters.hpp"
#include "particles/particle_draw.hpp"
#include "particles/particle_update.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

Emitter bench_emitter(EmitterDeclaration d) {
    Emitter e;
    auto art = std::make_shared<EmitterArt>();
    art->declaration = std::move(d);
    art->sprite.textures.push_back("frame");
    art->frames.push_back(std::make_shared<const platform::Texture>());
    e.art = std::move(art);
    return e;
}

EmitterDeclaration spread(float rate, float life) {
    EmitterDeclaration d;
    d.model = "smoke";
    d.spawn_rate = rate;
    d.life_min = life;
    d.life_max = life;
    d.random_velocity = {{-40, 40}, {-40, 40}, {0, 80}};
    d.acceleration = {{0, 0}, {0, 0}, {-50, -50}};
    d.random_roll = true;
    return d;
}

void BM_UpdateParticles4096(benchmark::State& state) {
    // A closed room: six walls around the emitters.
    const std::vector<BoxCorners> walls = {
        {Vec3(-600, -600, -16), Vec3(600, 600, 0)},   {Vec3(-600, -600, 400), Vec3(600, 600, 416)},
        {Vec3(-616, -600, 0), Vec3(-600, 600, 400)},  {Vec3(600, -600, 0), Vec3(616, 600, 400)},
        {Vec3(-600, -616, 0), Vec3(600, -600, 400)},  {Vec3(-600, 600, 0), Vec3(600, 616, 400)},
    };
    const CollisionWorld world = build_box_world(walls);
    ParticleSystem system;
    system.random_state = MAP_RANDOM_STATE;
    for (int i = 0; i < 16; ++i) {
        system.emitters.push_back(bench_emitter(spread(1024.0f, 30.0f)));
        system.emitters.back().world_position = Vec3(-300.0f + 40.0f * i, 0.0f, 100.0f);
    }
    // Fill to the cap once; afterwards every frame moves, traces and keeps 4,096.
    while (system.particles.size() < MAX_PARTICLES) update_particles(system, 0.05f, 0.05f, Vec3(0.0f), world);
    for (auto _ : state) {
        update_particles(system, 0.0166f, 0.0166f, Vec3(0.0f), world);
        benchmark::DoNotOptimize(system.particles.data());
    }
    state.counters["live"] = static_cast<double>(system.particles.size());
}
BENCHMARK(BM_UpdateParticles4096)->Unit(benchmark::kMicrosecond);

void BM_UpdateModelEmitters16x1025(benchmark::State& state) {
    platform::NullGpu gpu;
    EffectFrame frame(gpu);
    ParticleGraphics graphics(gpu);
    ParticleSystem system;
    system.materials = graphics.particle_materials().value();
    // 1,000 a second living 0.256 s: 1,025 serials looked at, 256 alive each.
    for (int i = 0; i < 16; ++i) system.emitters.push_back(bench_emitter(spread(1000.0f, 0.256f)));
    float now = 10.0f;
    const EmitterPlacement place = [](const Emitter&, float t) { return SpawnFrame{QUAT_IDENTITY, Vec3(t, 0, 0)}; };
    for (auto _ : state) {
        begin_effect_frame(frame, Vec3(0, -200, 50), Vec3(0, 1, 0), now, FogState{}, false);
        update_model_emitters(frame, system, now, 1.0f, nullptr, place, Vec3(0, -200, 50), FogState{});
        end_effect_frame(frame);
        now += 0.0166f;
    }
    state.counters["live"] = static_cast<double>(system.particles.size());
}
BENCHMARK(BM_UpdateModelEmitters16x1025)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orr
