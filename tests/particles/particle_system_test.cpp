#include <gtest/gtest.h>

#include "particles/particle_system.hpp"
#include "test_support.hpp"

namespace orr {
namespace {

using test::make_emitter;

TEST(ParticleRecords, RandomNumbers) {
    EXPECT_EQ(xorshift32(1), 270369u);
    EXPECT_EQ(unit_draw(xorshift32(1)), 33.0f * 0x1p-19f);
    EXPECT_EQ(particle_seed(0, 0), 2654435769u ^ 7919u);
    // Wrapping u32 arithmetic for both factors.
    EXPECT_EQ(particle_seed(1, 1), (2u * 2654435769u) ^ (2u * 7919u));
    EXPECT_EQ(sample_range(ValueRange{2.0f, 4.0f}, 0.5f), 3.0f);
}

TEST(ParticleRecords, ActivityFollowsOwnerStateAndStartOff) {
    struct Case {
        const char* name;
        bool owner_on;
        bool owner_listed;
        std::uint8_t animation_state;
        bool start_off;
        bool active;
    };
    const Case cases[] = {
        {"following, on", true, true, 2, false, true},
        {"following, start_off", true, true, 2, true, false},
        {"switched on overrides start_off", true, true, 1, true, true},
        {"switched off", true, true, 0, false, false},
        {"owner off", false, true, 1, false, false},
        {"owner not listed", true, false, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem system;
        EmitterDeclaration d;
        d.start_off = c.start_off;
        system.emitters.push_back(make_emitter(d));
        system.emitters[0].owner = 7;
        system.emitters[0].animation_state = c.animation_state;
        system.emitters[0].active = !c.active;
        ActivationStates states;
        if (c.owner_listed) states[7] = {static_cast<std::uint8_t>(c.owner_on ? 1 : 0), 0};
        refresh_emitter_activity(system, states);
        EXPECT_EQ(system.emitters[0].active, c.active);
    }
}

TEST(ParticleRecords, SwitchingOffRemovesOnlyThatEmittersParticles) {
    ParticleSystem system;
    system.emitters = {make_emitter({}), make_emitter({})};
    for (std::uint64_t e : {0u, 1u, 0u, 1u}) system.particles.push_back(Particle{.emitter = e});
    system.particles[2].age = 5.0f;
    const auto before = system.particles;
    remove_stopped_particles(system.particles, system.emitters);
    EXPECT_EQ(system.particles, before);

    // A copy made before the switch keeps its own declaration.
    const ParticleSystem copy = clone_particle_system(system);
    switch_emitter_off(system, 1);
    ASSERT_EQ(system.particles.size(), 2u);
    EXPECT_EQ(system.particles[0].emitter, 0u);
    EXPECT_EQ(system.particles[1].age, 5.0f);
    EXPECT_TRUE(system.emitters[1].declaration().start_off);
    EXPECT_FALSE(system.emitters[1].active);
    EXPECT_EQ(system.emitters[1].animation_state, 0);
    EXPECT_FALSE(copy.emitters[1].declaration().start_off);
    EXPECT_TRUE(copy.particles.empty());

    switch_emitter_off(system, 0);
    EXPECT_TRUE(system.particles.empty());
}

TEST(ParticleRecords, OwnerStatus) {
    ParticleSystem system;
    system.emitters = {make_emitter({}), make_emitter({}), make_emitter({})};
    system.emitters[0].owner = 3;
    system.emitters[1].owner = 3;
    system.emitters[2].owner = 4;
    system.emitters[0].active = false;
    system.emitters[1].active = false;
    for (std::uint64_t e : {0u, 1u, 2u, 1u}) system.particles.push_back(Particle{.emitter = e});
    EXPECT_EQ(emitter_owner_status(system, 3), (EmitterOwnerStatus{false, 3}));
    EXPECT_EQ(emitter_owner_status(system, 4), (EmitterOwnerStatus{true, 1}));
    EXPECT_EQ(emitter_owner_status(system, 5), std::nullopt);
}

TEST(ParticleRecords, ShortestArcFromX) {
    struct Case {
        Vec3 d;
        Quat q;
    };
    const float h = 0.70710677f;
    const Case cases[] = {
        {Vec3(1, 0, 0), QUAT_IDENTITY},
        {Vec3(-1, 0, 0), quat_xyzw(0, 1, 0, -4.371139e-8f)},
        {Vec3(0, 1, 0), quat_xyzw(0, 0, h, h)},
        {Vec3(0, 0, 1), quat_xyzw(0, -h, 0, h)},
    };
    for (const Case& c : cases) {
        const Quat q = shortest_arc_from_x(c.d);
        EXPECT_NEAR(q.x, c.q.x, 1e-6f);
        EXPECT_NEAR(q.y, c.q.y, 1e-6f);
        EXPECT_NEAR(q.z, c.q.z, 1e-6f);
        EXPECT_NEAR(q.w, c.q.w, 1e-6f);
    }
    EXPECT_EQ(normalize_or_zero(Vec3(0.0f)), Vec3(0.0f));
    EXPECT_NEAR(normalize_or_zero(Vec3(3, 0, 4)).x, 0.6f, 1e-7f);
    EXPECT_NEAR(normalize_or_zero(Vec3(3, 0, 4)).z, 0.8f, 1e-7f);
}

}  // namespace
}  // namespace orr
