#include "levels/qlair/lair_emitters.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace orr::qlair {
namespace {

Emitter named(std::string name) {
    auto art = std::make_shared<EmitterArt>();
    art->declaration.name = std::move(name);
    Emitter e;
    e.art = std::move(art);
    return e;
}

TEST(LairEmitters, TeleportSphere) {
    LairState s;
    s.teleport_state = 8;
    s.teleport_clip_length = 2.0f;
    s.sphere_clock = 1.9f;
    s.sphere_point = Vec3(10, 0, 0);
    s.zurod.translation = Vec3(0, 50, 0);
    EXPECT_FALSE(sphere_row(s));
    s.sphere_clock = 3.0f;
    auto row = sphere_row(s);
    ASSERT_TRUE(row);
    EXPECT_FLOAT_EQ(row->now, 1.0f);
    const Emitter sparkle = named("sparkle"), pull = named("pullsparkle");
    EXPECT_TRUE(row->binding.gate(sparkle, 1.6f));
    EXPECT_FALSE(row->binding.gate(sparkle, 1.666f));
    EXPECT_FALSE(row->binding.gate(pull, 0.5f));
    EXPECT_EQ(row->binding.placement(sparkle, 0.5f).translation, Vec3(10, 0, 32));
    s.pull = true;
    row = sphere_row(s);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->binding.gate(pull, 5.0f));
    EXPECT_FALSE(row->binding.gate(sparkle, 0.5f));
    EXPECT_EQ(row->binding.placement(pull, 0.5f).translation, Vec3(0, 50, 64));
    s.teleport_state = 6;
    EXPECT_FALSE(sphere_row(s));
}

TEST(LairEmitters, DeathLightHaloAndFinaleProjectiles) {
    LairState s;
    s.phase = 3;
    s.spots["zurod_magic_power"] = Transform{QUAT_IDENTITY, Vec3(1, 2, 3)};
    s.death_clock = 15.9f;
    EXPECT_FALSE(death_light_row(s));
    s.death_clock = 16.0f;
    auto light = death_light_row(s);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->now, 0.0f);
    EXPECT_EQ(light->binding.placement(named("a"), 0.0f).translation, Vec3(1, 2, 3));
    s.death_clock = 25.5f;
    EXPECT_FALSE(death_light_row(s));
    s.pullthrough_length = 3.0f;
    s.death_clock = 27.4f;
    EXPECT_TRUE(death_light_row(s));

    s.halo = true;
    s.halo_clock = 2.0f;
    s.zurod.translation = Vec3(0, 0, 10);
    TagModel halo;
    halo.tags["tag_halo1"] = Vec3(0, 0, 5);
    auto ring = halo_row(s, halo);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->binding.placement(named("a"), 0.0f).translation, Vec3(0, 0, 45));

    FinaleProjectile p;
    p.velocity = Vec3(1, 0, 0);
    p.age = 0.5f;
    p.trail = {{0.0f, Transform{QUAT_IDENTITY, Vec3(0.0f)}}, {0.4f, Transform{QUAT_IDENTITY, Vec3(4, 0, 0)}}};
    auto flying = finale_projectile_row(p);
    ASSERT_TRUE(flying);
    EXPECT_NEAR(flying->binding.placement(named("a"), 0.2f).translation.x, 2.0f, 1e-5f);
    p.state = 1;
    EXPECT_FALSE(finale_projectile_row(p));
}

TEST(LairEmitters, TentaclesAndDeathSprays) {
    EXPECT_TRUE(tentacle_bursts_run(25.0f));
    EXPECT_FALSE(tentacle_bursts_run(25.5f));
    EXPECT_FALSE(tentacle_bursts_run(0.0f));
    EXPECT_EQ(tentacle_bursts(3)[3].second, "Bone30");
    EXPECT_EQ(tentacle_bursts(1)[2].second, "b_t02_04");
    EXPECT_EQ(death_spray_tags("death_2endloop"), (std::array<std::string_view, 2>{"tag_deathspray02", "tag_deathspray04"}));
    EXPECT_FALSE(death_spray_tags("death_4endloop"));
}

}  // namespace
}  // namespace orr::qlair
