#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "particles/model_emitters.hpp"
#include "particles/particle_draw.hpp"
#include "platform/headless.hpp"
#include "test_support.hpp"

namespace orr {
namespace {

using test::continuous;
using test::make_emitter;

SpawnFrame at(Vec3 p) { return SpawnFrame{QUAT_IDENTITY, p}; }

ParticleSystem system_of(std::vector<EmitterDeclaration> list) {
    ParticleSystem s;
    for (auto& d : list) s.emitters.push_back(make_emitter(std::move(d)));
    return s;
}

std::vector<std::uint32_t> serials(const ParticleSystem& s) {
    std::vector<std::uint32_t> out;
    for (const auto& [key, frame] : s.spawn_frames) out.push_back(key.second);
    return out;
}

TEST(ModelEmitters, SerialWindowAndAges) {
    struct Case {
        const char* name;
        EmitterDeclaration declaration;
        float now;
        std::size_t count;
        std::uint32_t first, last;
    };
    EmitterDeclaration burst = continuous(1.0f, 5.0f);
    burst.emission = 1;
    burst.burst_time = 2.0f;
    burst.burst_count = 3;
    EmitterDeclaration burst_zero = burst;
    burst_zero.burst_count = 0;
    const Case cases[] = {
        {"clock 0: serial 0 at age 0", continuous(10.0f, 1.0f), 0.0f, 1, 0, 0},
        {"rate 0 draws nothing", continuous(0.0f, 1.0f), 5.0f, 0, 0, 0},
        {"only the live window", continuous(10.0f, 1.0f), 5.0f, 10, 41, 50},
        {"newest 1025 serials only", continuous(100.0f, 30.0f), 60.0f, 1025, 4976, 6000},
        {"rate too low for a whole serial", continuous(0.5f, 1.0f), 3.5f, 0, 0, 0},
        {"burst in the future", burst, 1.5f, 0, 0, 0},
        {"burst at its time", burst, 2.0f, 3, 0, 2},
        {"burst of 0 gives one", burst_zero, 2.0f, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem s = system_of({c.declaration});
        compute_model_particles(s, c.now, 1.0f, nullptr, [](const Emitter&, float) { return at(Vec3(0.0f)); });
        ASSERT_EQ(s.particles.size(), c.count);
        if (c.count == 0) continue;
        const auto keys = serials(s);
        EXPECT_EQ(keys.front(), c.first);
        EXPECT_EQ(keys.back(), c.last);
        for (const Particle& p : s.particles) EXPECT_LT(p.age, p.lifetime);
    }
}

TEST(ModelEmitters, SameCallsSameParticles) {
    EmitterDeclaration d = continuous(20.0f, 2.0f);
    d.life_min = 0.5f;
    d.random_velocity = {{-10, 10}, {-10, 10}, {0, 40}};
    d.random_roll = true;
    ParticleSystem s = system_of({d, continuous(5.0f, 1.0f)});
    const auto place = [](const Emitter&, float t) { return at(Vec3(t, 0, 0)); };
    compute_model_particles(s, 3.0f, 1.5f, nullptr, place);
    const auto first = s.particles;
    ASSERT_FALSE(first.empty());
    compute_model_particles(s, 3.0f, 1.5f, nullptr, place);
    EXPECT_EQ(s.particles, first);
    ParticleSystem fresh = system_of({d, continuous(5.0f, 1.0f)});
    compute_model_particles(fresh, 3.0f, 1.5f, nullptr, place);
    EXPECT_EQ(fresh.particles, first);
}

TEST(ModelEmitters, MovingOwnerLeavesATrailAndAClockResetDropsIt) {
    ParticleSystem s = system_of({continuous(10.0f, 1.0f)});
    Vec3 owner(0.0f);
    const auto place = [&](const Emitter&, float) { return at(owner); };
    compute_model_particles(s, 0.35f, 1.0f, nullptr, place);
    const std::size_t born_at_origin = s.particles.size();
    ASSERT_EQ(born_at_origin, 4u);
    owner = Vec3(100, 0, 0);
    compute_model_particles(s, 0.55f, 1.0f, nullptr, place);
    std::size_t at_origin = 0, moved = 0;
    for (const Particle& p : s.particles) (p.origin.x == 0.0f ? at_origin : moved) += 1;
    EXPECT_EQ(at_origin, 4u);
    EXPECT_EQ(moved, 2u);
    // A clock going back places every particle afresh.
    compute_model_particles(s, 0.5f, 1.0f, nullptr, place);
    for (const Particle& p : s.particles) EXPECT_EQ(p.origin.x, 100.0f);
}

TEST(ModelEmitters, InvalidClockOrScaleDrawsNothingAndForgets) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto [now, scale] : {std::pair{-1.0f, 1.0f}, {inf, 1.0f}, {nan, 1.0f}, {1.0f, 0.0f}, {1.0f, nan}}) {
        ParticleSystem s = system_of({continuous(10.0f, 1.0f)});
        compute_model_particles(s, 0.5f, 1.0f, nullptr, [](const Emitter&, float) { return at(Vec3(0.0f)); });
        ASSERT_FALSE(s.spawn_frames.empty());
        compute_model_particles(s, now, scale, nullptr, [](const Emitter&, float) { return at(Vec3(0.0f)); });
        EXPECT_TRUE(s.particles.empty());
        EXPECT_TRUE(s.spawn_frames.empty());
        EXPECT_EQ(s.last_time, 0.5f);
    }
    ParticleSystem s = system_of({continuous(10.0f, 1.0f)});
    compute_model_particles(s, -0.0f, 1.0f, nullptr, [](const Emitter&, float) { return at(Vec3(0.0f)); });
    EXPECT_EQ(s.particles.size(), 1u);
}

TEST(ModelEmitters, GateLeavesOtherParticlesAlone) {
    EmitterDeclaration d = continuous(10.0f, 1.0f);
    d.random_velocity = {{-10, 10}, {-10, 10}, {0, 40}};
    ParticleSystem all = system_of({d});
    ParticleSystem gated = system_of({d});
    const auto place = [](const Emitter&, float) { return at(Vec3(0.0f)); };
    compute_model_particles(all, 1.0f, 1.0f, [](const Emitter&, float) { return true; }, place);
    compute_model_particles(gated, 1.0f, 1.0f, [](const Emitter&, float t) { return t < 0.55f || t > 0.75f; }, place);
    ASSERT_EQ(all.particles.size(), gated.particles.size() + 2);
    std::size_t j = 0;
    for (const Particle& p : all.particles) {
        if (j < gated.particles.size() && p == gated.particles[j]) ++j;
    }
    EXPECT_EQ(j, gated.particles.size());
    // The default gate follows start_off.
    EmitterDeclaration off = d;
    off.start_off = true;
    ParticleSystem stopped = system_of({off});
    compute_model_particles(stopped, 1.0f, 1.0f, nullptr, place);
    EXPECT_TRUE(stopped.particles.empty());
}

TEST(ModelEmitters, CapOf4096StopsLaterEmitters) {
    ParticleSystem s = system_of({continuous(1000.0f, 30.0f), continuous(1000.0f, 30.0f), continuous(1000.0f, 30.0f),
                                  continuous(1000.0f, 30.0f), continuous(1000.0f, 30.0f)});
    compute_model_particles(s, 20.0f, 1.0f, nullptr, [](const Emitter&, float) { return at(Vec3(0.0f)); });
    ASSERT_EQ(s.particles.size(), MAX_PARTICLES);
    EXPECT_EQ(s.particles.back().emitter, 3u);
    std::size_t last_emitter = 0;
    for (const auto& [key, frame] : s.spawn_frames) last_emitter = std::max<std::size_t>(last_emitter, key.first);
    EXPECT_EQ(last_emitter, 3u);
    EXPECT_EQ(s.spawn_frames.size(), MAX_PARTICLES);
}

TEST(ModelEmitters, HugeClockLoopEnds) {
    ParticleSystem s = system_of({continuous(1000.0f, 30.0f)});
    compute_model_particles(s, 1e30f, 1.0f, nullptr, [](const Emitter&, float) { return at(Vec3(0.0f)); });
    // The last serial saturates; its spawn time is far behind the clock.
    EXPECT_TRUE(s.particles.empty());
}

TEST(ModelEmitters, FarthestFirstIsStableOverTotalOrder) {
    ParticleSystem s;
    for (float x : {1.0f, 5.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f}) {
        Particle p;
        p.position = Vec3(x, 0, 0);
        s.particles.push_back(p);
    }
    EXPECT_EQ(farthest_first(s, Vec3(0.0f)), (std::vector<std::size_t>{3, 1, 2, 4, 0}));
}

TEST(ModelEmitters, QueuesOneQuadPerParticleFarthestFirst) {
    platform::NullGpu gpu;
    EffectFrame frame(gpu);
    ParticleGraphics graphics(gpu);
    ParticleSystem s = system_of({continuous(10.0f, 1.0f)});
    s.materials = graphics.particle_materials().value();
    begin_effect_frame(frame, Vec3(0.0f), Vec3(1, 0, 0), 0.0f, FogState{}, false);
    update_model_emitters(frame, s, 0.5f, 1.0f, nullptr,
                          [](const Emitter&, float t) { return at(Vec3(100.0f + 10.0f * t, 0, 0)); }, Vec3(0.0f),
                          FogState{});
    ASSERT_EQ(frame.queue().batches.size(), s.particles.size());
    float previous = std::numeric_limits<float>::infinity();
    for (const TranslucentBatch& batch : frame.queue().batches) {
        ASSERT_EQ(batch.size(), 1u);
        EXPECT_EQ(batch[0].material, s.materials[0]);
        const float x = batch[0].mesh.vertices[0].position.x;
        EXPECT_LE(x, previous + 1.0f);
        previous = x;
    }
}

}  // namespace
}  // namespace orr
