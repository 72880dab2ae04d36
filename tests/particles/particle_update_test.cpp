#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "collision/model_shape/model_shape.hpp"
#include "particles/particle_update.hpp"
#include "test_support.hpp"

namespace orr {
namespace {

using test::continuous;
using test::make_emitter;

// A wall at x = 100 and a water box around the origin up to z = 50.
CollisionWorld test_world() {
    CollisionWorld world = build_box_world(std::vector<BoxCorners>{{Vec3(100, -500, -500), Vec3(120, 500, 500)}});
    replace_liquid_volumes(world, {{box_model_shape(Vec3(-50, -50, -50), Vec3(50, 50, 50)), 32u}});
    return world;
}

ParticleSystem one_particle(EmitterDeclaration d, Particle p) {
    ParticleSystem system;
    system.emitters.push_back(make_emitter(std::move(d)));
    system.emitters[0].active = false;
    system.particles.push_back(p);
    return system;
}

Particle moving(Vec3 position, Vec3 velocity) {
    Particle p;
    p.position = position;
    p.origin = position;
    p.velocity = velocity;
    p.lifetime = 10.0f;
    return p;
}

TEST(ParticleUpdate, MovesAgesAndDies) {
    const CollisionWorld world = test_world();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        EmitterDeclaration declaration;
        Particle particle;
        float real_dt, game_dt;
        bool alive;
        float age;
        Vec3 position, velocity;
    };
    EmitterDeclaration plain = continuous(0.0f, 1.0f);
    EmitterDeclaration free_running = plain;
    free_running.no_deadtime = true;
    EmitterDeclaration boxed = plain;
    boxed.constrain = Vec3(-1.0f, -1.0f, 2.0f);
    EmitterDeclaration bubble = plain;
    bubble.model = "bubble";
    Particle accelerating = moving(Vec3(0, 200, 0), Vec3(0, 0, 10));
    accelerating.acceleration = Vec3(0, 0, 20);
    Particle rising = moving(Vec3(0, 0, 0), Vec3(0, 0, 40));
    rising.acceleration = Vec3(0, 0, 20);
    const Case cases[] = {
        {"zero dt", plain, moving(Vec3(0, 200, 0), Vec3(10, 0, 0)), 0.0f, 0.0f, true, 0.0f, Vec3(0, 200, 0), Vec3(10, 0, 0)},
        {"negative dt", plain, moving(Vec3(0, 200, 0), Vec3(10, 0, 0)), -1.0f, -1.0f, true, 0.0f, Vec3(0, 200, 0), Vec3(10, 0, 0)},
        {"infinite dt", plain, moving(Vec3(0, 200, 0), Vec3(10, 0, 0)), inf, inf, true, 0.0f, Vec3(0, 200, 0), Vec3(10, 0, 0)},
        {"nan dt", plain, moving(Vec3(0, 200, 0), Vec3(10, 0, 0)), nan, nan, true, 0.0f, Vec3(0, 200, 0), Vec3(10, 0, 0)},
        {"capped at 0.05 s", plain, moving(Vec3(0, 200, 0), Vec3(10, 0, 0)), 0.2f, 0.2f, true, 0.05f, Vec3(0.5f, 200, 0), Vec3(10, 0, 0)},
        {"velocity first, then position", plain, accelerating, 0.05f, 0.05f, true, 0.05f, Vec3(0, 200, 0.55f), Vec3(0, 0, 11)},
        {"paused game", plain, moving(Vec3(0, 200, 0), Vec3(10, 0, 0)), 0.05f, 0.0f, true, 0.0f, Vec3(0, 200, 0), Vec3(10, 0, 0)},
        {"negative game step counts as paused", plain, moving(Vec3(0, 200, 0), Vec3(10, 0, 0)), 0.05f, -0.05f, true, 0.0f, Vec3(0, 200, 0), Vec3(10, 0, 0)},
        {"no_deadtime runs while paused", free_running, moving(Vec3(0, 200, 0), Vec3(10, 0, 0)), 0.05f, 0.0f, true, 0.05f, Vec3(0.5f, 200, 0), Vec3(10, 0, 0)},
        {"slowed game", plain, moving(Vec3(0, 200, 0), Vec3(10, 0, 0)), 0.05f, 0.025f, true, 0.025f, Vec3(0.25f, 200, 0), Vec3(10, 0, 0)},
        {"hits the wall", plain, moving(Vec3(99, 200, 0), Vec3(100, 0, 0)), 0.05f, 0.05f, false, 0, {}, {}},
        {"constrained: bounces on z, ignores the wall", boxed, rising, 0.05f, 0.05f, true, 0.05f, Vec3(0, 0, 0), Vec3(0, 0, -41)},
        {"bubble under water lives", bubble, moving(Vec3(0, 0, 0), Vec3(0, 0, 40)), 0.05f, 0.05f, true, 0.05f, Vec3(0, 0, 2), Vec3(0, 0, 40)},
        {"bubble leaving the water dies", bubble, moving(Vec3(0, 0, 49), Vec3(0, 0, 40)), 0.05f, 0.05f, false, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem system = one_particle(c.declaration, c.particle);
        update_particles(system, c.real_dt, c.game_dt, Vec3(0.0f), world);
        ASSERT_EQ(system.particles.size(), c.alive ? 1u : 0u);
        if (!c.alive) continue;
        const Particle& p = system.particles[0];
        EXPECT_FLOAT_EQ(p.age, c.age);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(p.position[k], c.position[k]) << k;
            EXPECT_FLOAT_EQ(p.velocity[k], c.velocity[k]) << k;
        }
    }
}

TEST(ParticleUpdate, ConstrainedBounceReversesAccelerationToo) {
    EmitterDeclaration boxed = continuous(0.0f, 1.0f);
    boxed.constrain = Vec3(-1.0f, -1.0f, 2.0f);
    Particle p = moving(Vec3(0, 0, 0), Vec3(0, 0, 40));
    p.acceleration = Vec3(0, 0, 20);
    ParticleSystem system = one_particle(boxed, p);
    update_particles(system, 0.05f, 0.05f, Vec3(0.0f), test_world());
    ASSERT_EQ(system.particles.size(), 1u);
    EXPECT_EQ(system.particles[0].acceleration.z, -20.0f);
    EXPECT_EQ(system.particles[0].position.z, 0.0f);
}

struct SpawnCase {
    const char* name;
    EmitterDeclaration declaration;
    Vec3 emitter_position;
    bool active;
    int frames;
    float dt, game_dt;
    std::size_t live_before;
    float accumulator_before;
    std::size_t spawned;
    float accumulator_after;
};

TEST(ParticleUpdate, Spawning) {
    const CollisionWorld world = build_box_world(std::vector<BoxCorners>{});
    EmitterDeclaration ten = continuous(10.0f, 5.0f);
    EmitterDeclaration boxed_ten = ten;
    boxed_ten.constrain = Vec3(8.0f);
    EmitterDeclaration light_only;
    light_only.spawn_rate = 10.0f;
    light_only.light_only_entities = 0;
    EmitterDeclaration fast = continuous(1024.0f, 5.0f);
    const SpawnCase cases[] = {
        {"one every second frame", ten, Vec3(0.0f), true, 1, 0.05f, 0.05f, 0, 0.0f, 0, 0.5f},
        {"second frame spawns", ten, Vec3(0.0f), true, 2, 0.05f, 0.05f, 0, 0.0f, 1, 0.0f},
        {"inactive resets the debt", ten, Vec3(0.0f), false, 1, 0.05f, 0.05f, 0, 0.7f, 0, 0.0f},
        {"paused spawns nothing", ten, Vec3(0.0f), true, 1, 0.05f, 0.0f, 0, 0.5f, 0, 0.5f},
        {"farther than 3000 units", ten, Vec3(3000.5f, 0, 0), true, 4, 0.05f, 0.05f, 0, 0.0f, 0, 0.0f},
        {"just within 3000 units", ten, Vec3(3000.0f, 0, 0), true, 2, 0.05f, 0.05f, 0, 0.0f, 1, 0.0f},
        {"far constrained keeps one owed", boxed_ten, Vec3(5000, 0, 0), true, 6, 0.05f, 0.05f, 0, 0.0f, 0, 1.0f},
        {"light only never spawns", light_only, Vec3(0.0f), true, 4, 0.05f, 0.05f, 0, 0.0f, 0, 0.0f},
        {"debt capped at 32", fast, Vec3(0.0f), true, 1, 0.05f, 0.05f, 0, 0.0f, 32, 0.0f},
        {"full system loses one owed per frame", ten, Vec3(0.0f), true, 1, 0.05f, 0.05f, MAX_PARTICLES, 3.2f, 0, 2.7f},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem system;
        system.emitters.push_back(make_emitter(c.declaration));
        Emitter& e = system.emitters[0];
        e.world_position = c.emitter_position;
        e.active = c.active;
        e.spawn_accumulator = c.accumulator_before;
        // A second, silent emitter owns the particles that fill the system.
        system.emitters.push_back(make_emitter(continuous(0.0f, 100.0f)));
        system.emitters[1].active = false;
        for (std::size_t k = 0; k < c.live_before; ++k) {
            Particle p;
            p.emitter = 1;
            p.lifetime = 100.0f;
            system.particles.push_back(p);
        }
        for (int f = 0; f < c.frames; ++f) update_particles(system, c.dt, c.game_dt, Vec3(0.0f), world);
        std::size_t spawned = 0;
        for (const Particle& p : system.particles) spawned += p.emitter == 0 ? 1 : 0;
        EXPECT_EQ(spawned, c.spawned);
        EXPECT_NEAR(system.emitters[0].spawn_accumulator, c.accumulator_after, 1e-5f);
    }
}

TEST(ParticleUpdate, SpawnDrawOrderFromTheMapState) {
    // Every range distinct, so each draw lands in a field of its own.
    EmitterDeclaration d = continuous(20.0f, 1.0f);
    d.offset = {{0, 1}, {0, 2}, {0, 4}};
    d.offset_along_axis = {{0, 8}, {0, 16}, {0, 32}};
    d.random_velocity = {{0, 64}, {0, 128}, {0, 256}};
    d.acceleration = {{0, 512}, {0, 1024}, {0, 2048}};
    d.life_min = 1.0f;
    d.life_max = 3.0f;
    d.size_min = 0.25f;
    d.size_max = 0.75f;
    d.random_roll = true;
    d.speed = 100.0f;
    ParticleSystem system;
    system.random_state = MAP_RANDOM_STATE;
    system.emitters.push_back(make_emitter(d));
    Emitter& e = system.emitters[0];
    e.world_position = Vec3(10, 20, 30);
    e.scale = 2.0f;
    const Particle p = spawn_particle(system, 0);

    std::uint32_t x = MAP_RANDOM_STATE;
    auto u = [&] {
        x = xorshift32(x);
        return unit_draw(x);
    };
    const float u1 = u(), u2 = u(), u3 = u(), u4 = u(), u5 = u(), u6 = u(), u7 = u(), u8 = u(), u9 = u();
    const float u10 = u(), u11 = u(), u12 = u(), u13 = u(), u14 = u(), u15 = u();
    const Vec3 offset(u1 * 1 + u4 * 8, u2 * 2 + u5 * 16, u3 * 4 + u6 * 32);
    EXPECT_EQ(p.origin, Vec3(10, 20, 30) + offset);
    EXPECT_EQ(p.position, Vec3(10, 20, 30) + offset * 2.0f);
    EXPECT_EQ(p.velocity, (Vec3(100, 0, 0) + Vec3(u7 * 64, u8 * 128, u9 * 256)) * 2.0f);
    EXPECT_EQ(p.acceleration, Vec3(u10 * 512, u11 * 1024, u12 * 2048));
    EXPECT_EQ(p.lifetime, 1.0f + 2.0f * u13);
    EXPECT_EQ(p.size, (0.25f + 0.5f * u14) * 32.0f * 2.0f);
    EXPECT_EQ(p.rotation, 2.0f * 3.14159265f * u15);
    EXPECT_EQ(system.random_state, x);
    // The golden first draws of the map's state.
    EXPECT_EQ(xorshift32(MAP_RANDOM_STATE), 3771219275u);
}

}  // namespace
}  // namespace orr
