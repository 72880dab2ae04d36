#include <gtest/gtest.h>

#include <limits>

#include "particles/level_pieces.hpp"
#include "test_support.hpp"

namespace orr {
namespace {

using test::make_emitter;

TEST(LevelPieces, GatesByBirth) {
    Emitter plain = make_emitter({});
    EmitterDeclaration off;
    off.start_off = true;
    Emitter stopped = make_emitter(off);
    struct Case {
        const char* name;
        EmitterGate gate;
        const Emitter* emitter;
        float birth;
        bool passes;
    };
    // Spawn times as the update computes them (serial / rate, in f32).
    const Case cases[] = {
        {"window opens at 0.35 (7/20)", birth_window_gate(0.35f, 2.55f), &plain, 7.0f / 20.0f, true},
        {"before the window", birth_window_gate(0.35f, 2.55f), &plain, 6.0f / 20.0f, false},
        {"window closes at 2.55 (51/20)", birth_window_gate(0.35f, 2.55f), &plain, 51.0f / 20.0f, false},
        {"after the window", birth_window_gate(0.35f, 2.55f), &plain, 52.0f / 20.0f, false},
        {"window ignores start_off", birth_window_gate(0.35f, 2.55f), &stopped, 1.0f, true},
        {"before the limit", default_gate_before(0.15f), &plain, 0.1f, true},
        {"at the limit", default_gate_before(0.15f), &plain, 0.15f, false},
        {"limit follows start_off", default_gate_before(0.15f), &stopped, 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.gate(*c.emitter, c.birth), c.passes);
    }
}

TEST(LevelPieces, BacktrackedProjectiles) {
    const Emitter e = make_emitter({});
    FlyingProjectile p{false, 0.0f, Vec3(100, 0, 0), Vec3(50, 0, 0), 2.0f};
    const OwnerBinding flying = backtracked_projectile_binding(p);
    EXPECT_TRUE(flying.gate(e, 1.99f));
    EXPECT_EQ(flying.placement(e, 1.95f).translation.x, 100.0f - 50.0f * (2.0f - 1.95f));
    EXPECT_EQ(flying.placement(e, 0.5f).translation, Vec3(95, 0, 0));
    EXPECT_EQ(flying.placement(e, 3.0f).translation, Vec3(100, 0, 0));
    p.ended = true;
    p.end_time = 2.0f;
    const OwnerBinding ended = backtracked_projectile_binding(p);
    EXPECT_FALSE(ended.gate(e, 2.0f));
    EXPECT_TRUE(ended.gate(e, 1.9f));
}

TEST(LevelPieces, FinaleTrail) {
    FinaleProjectile p;
    p.position = Vec3(0, 0, 0);
    p.velocity = Vec3(0, 0, 0);
    // No path: the current heading (+X for no velocity) and position.
    EXPECT_EQ(sample_finale_trail(p, 1.0f), (Transform{QUAT_IDENTITY, Vec3(0.0f)}));
    p.velocity = Vec3(10, 0, 0);
    record_finale_trail_sample(p);
    p.age = 0.03f;
    p.position = Vec3(0.3f, 0, 0);
    record_finale_trail_sample(p);
    ASSERT_EQ(p.trail.size(), 1u);
    p.age = 0.04f;
    p.position = Vec3(0.4f, 0, 0);
    record_finale_trail_sample(p);
    ASSERT_EQ(p.trail.size(), 2u);
    EXPECT_NEAR(sample_finale_trail(p, 0.02f).translation.x, 0.2f, 1e-6f);
    EXPECT_EQ(sample_finale_trail(p, -1.0f).translation, Vec3(0.0f));
    EXPECT_EQ(sample_finale_trail(p, 5.0f).translation, Vec3(0.4f, 0, 0));
    EXPECT_EQ(sample_finale_trail(p, std::numeric_limits<float>::quiet_NaN()).translation, Vec3(0.0f));
    // With 128 held, each new sample drops the oldest.
    for (int i = 2; i < 200; ++i) {
        p.age = 0.05f * static_cast<float>(i);
        record_finale_trail_sample(p);
    }
    ASSERT_EQ(p.trail.size(), FINALE_TRAIL_SAMPLES);
    EXPECT_EQ(p.trail.back().time, p.age);
    EXPECT_EQ(p.trail.front().time, 0.05f * 72.0f);
}

TEST(LevelPieces, FinaleSystemNames) {
    EXPECT_EQ(finale_system_name("models/prj_queenball.tik"), "prj_queenball");
    EXPECT_EQ(finale_system_name("prj_queenball.tik"), "prj_queenball");
    EXPECT_EQ(finale_system_name("models/fx/prj.tik.tik"), "fx/prj.tik");
}

}  // namespace
}  // namespace orr
