#include "ambient_animation/particle_sampling.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

ValueRange fixed(float v) { return {v, v}; }
RangeVec3 fixed3(float x, float y, float z) { return {fixed(x), fixed(y), fixed(z)}; }

EmitterDefinition spread() {
    EmitterDefinition e;
    e.size = {1.0f, 3.0f};
    e.lifetime = {2.0f, 6.0f};
    e.offset1 = {{-5.0f, 5.0f}, {-5.0f, 5.0f}, {0.0f, 2.0f}};
    e.offset2 = {{-1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, 1.0f}};
    e.velocity = {{0.0f, 10.0f}, {-3.0f, 3.0f}, {5.0f, 9.0f}};
    e.acceleration = {{0.0f, 0.0f}, {0.0f, 0.0f}, {-20.0f, -10.0f}};
    return e;
}

bool same(const SampledParticle& a, const SampledParticle& b) {
    return a.model == b.model && a.extra_name == b.extra_name && a.position == b.position && a.age == b.age &&
           a.size == b.size && a.opacity == b.opacity;
}

TEST(ParticleSampling, SameSeedIndexAndAgeGiveTheSameParticle) {
    const EmitterDefinition e = spread();
    const auto a = sample_emitter_particle(77, e, 0.5f, "models/fx/spark.tik", 3);
    const auto b = sample_emitter_particle(77, e, 0.5f, "models/fx/spark.tik", 3);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(same(*a, *b));
    const auto next = sample_emitter_particle(77, e, 0.5f, "models/fx/spark.tik", 4);
    const auto other_seed = sample_emitter_particle(78, e, 0.5f, "models/fx/spark.tik", 3);
    ASSERT_TRUE(next && other_seed);
    EXPECT_NE(a->position, next->position);
    EXPECT_NE(a->position, other_seed->position);
}

TEST(ParticleSampling, TheFirstDrawIsTheLifetime) {
    // Seed 1, index 0: one xorshift step gives 270369, so r = 1056 / 2^24.
    EmitterDefinition e;
    e.lifetime = {0.0f, 16777216.0f};
    EXPECT_TRUE(sample_emitter_particle(1, e, 1055.0f, "m", 0));
    // A particle whose lifetime equals its age is dead.
    EXPECT_FALSE(sample_emitter_particle(1, e, 1056.0f, "m", 0));
    // The index steps the state by 2654435761: index 1 of seed 1 - 2654435761 is index 0 of seed 1.
    EXPECT_FALSE(sample_emitter_particle(1u - PARTICLE_INDEX_STEP, e, 1056.0f, "m", 1));
}

TEST(ParticleSampling, MotionSizeAndFade) {
    EmitterDefinition e;
    e.lifetime = fixed(4.0f);
    e.offset1 = fixed3(1.0f, 2.0f, 3.0f);
    e.offset2 = fixed3(10.0f, 20.0f, 30.0f);
    e.velocity = fixed3(1.0f, 0.0f, 0.0f);
    e.forward_speed = 2.0f;
    e.acceleration = fixed3(0.0f, 0.0f, -2.0f);
    e.size = fixed(5.0f);
    e.size_growth = -3.0f;
    e.opacity = 0.8f;
    e.fade_out = true;
    e.extra_name = "trail";
    const auto p = sample_emitter_particle(9, e, 2.0f, "models/fx/ember.tik", 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->position, Vec3(17.0f, 22.0f, 29.0f));
    // 5 - 3 x 2 stops at 0.
    EXPECT_EQ(p->size, 0.0f);
    EXPECT_FLOAT_EQ(p->opacity, 0.4f);
    EXPECT_EQ(p->age, 2.0f);
    EXPECT_EQ(p->model, "fx/ember");
    EXPECT_EQ(p->extra_name, "trail");
    e.fade_out = false;
    EXPECT_FLOAT_EQ(sample_emitter_particle(9, e, 2.0f, "m", 0)->opacity, 0.8f);
}

TEST(ParticleSampling, ModelNames) {
    EXPECT_EQ(particle_model_name("models/fx/ember.tik"), "fx/ember");
    EXPECT_EQ(particle_model_name("fx/ember"), "fx/ember");
    EXPECT_EQ(particle_model_name("models/ember"), "ember");
    EXPECT_EQ(particle_model_name("ember.tik"), "ember");
    EXPECT_EQ(particle_model_name("other/models/ember.tikx"), "other/models/ember.tikx");
}

}  // namespace
}  // namespace orr
