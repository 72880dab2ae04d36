#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "collision/collision_world.hpp"
#include "particles/character_emitters.hpp"
#include "particles/owner_bindings.hpp"
#include "platform/headless.hpp"
#include "test_support.hpp"

namespace orr {
namespace {

using test::make_emitter;

// A stand-in actor: tag "tag_a" sits at (time, 0, 10) of every clip, which
// lasts 2 s; it has no other tag.
EmitterActor fake_actor() {
    EmitterActor actor;
    actor.tag_pose = [](std::string_view, float time, std::string_view tag) -> std::optional<Transform> {
        if (tag != "tag_a") return std::nullopt;
        return Transform{QUAT_IDENTITY, Vec3(time, 0.0f, 10.0f)};
    };
    actor.clip_length = [](std::string_view) -> std::optional<float> { return 2.0f; };
    return actor;
}

TagModel tag_model(std::string tag, Vec3 at, float scale = 1.0f) {
    TagModel m;
    m.tags[std::move(tag)] = at;
    m.scale = scale;
    return m;
}

Emitter emitter(std::string name, std::optional<std::string> tag = std::nullopt, bool start_off = false) {
    EmitterDeclaration d;
    d.name = std::move(name);
    d.tag = std::move(tag);
    d.start_off = start_off;
    return make_emitter(d);
}

Quat turn_z(float angle) { return quat_xyzw(0.0f, 0.0f, std::sin(angle / 2.0f), std::cos(angle / 2.0f)); }

struct BindingCase {
    const char* name;
    OwnerBinding binding;
    Emitter emitter;
    float birth;
    bool passes;
    std::optional<Transform> placement;
};

TEST(OwnerBindings, GatesAndPlacements) {
    const EmitterActor actor = fake_actor();
    const Transform spot{turn_z(1.0f), Vec3(5, 6, 7)};
    const Transform at_origin{};
    ClipActorOwner looping{actor, ClipEvents{nullptr, "walk", 2.0f, 0.1f, true}, 0.0f, Vec3(100, 0, 0), 2.0f};
    ClipActorOwner held = looping;
    held.clip.looping = false;
    WildlifeAttachment attachment{actor, "run", 3.0f, 1.0f, "tag_a", at_origin, 1.0f, tag_model("tag_b", Vec3(0, 0, 1))};
    MagmaOwner walking{actor, "walk", nullptr, 20, 0.1f, 2, 0.0f, Vec3(0.0f), 1.0f};
    MagmaOwner punching = walking;
    punching.phase = 4;
    GnomePipeOwner pipe{actor, [](float c) { return std::pair<std::string, float>("idle", c); }, spot, 0.5f,
                        tag_model("tag_b", Vec3(0, 0, 2))};
    CardGuardOwner guard{"attack", nullptr, 10, 0.1f, 0.0f, Vec3(50, 0, 0), 1.0f, actor};
    SnarkOwner swimming{"swim_norm", 1, 0.0f, Vec3(0.0f), 1.0f, actor};
    SnarkOwner walking_snark = swimming;
    walking_snark.state = 3;
    JabberwockProjectile flying{std::nullopt, Vec3(10, 0, 0), Vec3(100, 0, 0), 1.0f, 3, false};
    JabberwockProjectile stopped = flying;
    stopped.stop_time = 1.0f;
    const float q = std::sqrt(0.5f);

    const BindingCase cases[] = {
        {"fixed", fixed_binding(spot), emitter("a"), 3.0f, true, spot},
        {"fixed follows start_off", fixed_binding(spot), emitter("a", {}, true), 3.0f, false, {}},
        {"potion before the first second", potion_pour_binding(Vec3(1, 2, 3), TagModel{}), emitter("a"), 0.5f, true,
         Transform{QUAT_IDENTITY, Vec3(1, 2, 3)}},
        {"potion after the fifth second", potion_pour_binding(Vec3(1, 2, 3), TagModel{}), emitter("a"), 5.2f, true,
         Transform{quat_xyzw(std::sin(2.3561945f / 2.0f), 0, 0, std::cos(2.3561945f / 2.0f)), Vec3(1, 10, 67)}},
        {"potion stops at 5.5 s", potion_pour_binding(Vec3(1, 2, 3), TagModel{}), emitter("a"), 5.5f, false, {}},
        {"drinking without the clip tag: the base", drinking_binding(actor, spot, TagModel{}), emitter("a"), 1.0f, true, spot},
        {"breath at the mouth", breath_binding(ClipEvents{}, spot), emitter("a"), 0.3f, true, spot},
        {"clip actor, looping clip wraps", clip_actor_binding(looping), emitter("a", "tag_a"), 2.5f, true,
         Transform{QUAT_IDENTITY, Vec3(101, 0, 20)}},
        {"clip actor, held clip", clip_actor_binding(held), emitter("a", "tag_a"), 2.5f, true,
         Transform{QUAT_IDENTITY, Vec3(105, 0, 20)}},
        {"clip actor, no tag: its own place", clip_actor_binding(held), emitter("a"), 2.5f, true,
         Transform{QUAT_IDENTITY, Vec3(100, 0, 0)}},
        {"wildlife attachment onto the model's tag", wildlife_attachment_binding(attachment), emitter("a", "tag_b"),
         0.5f, true, Transform{QUAT_IDENTITY, Vec3(2.5f, 0, 11)}},
        {"queen's beam faces its end", queen_beam_binding(Vec3(1, 1, 1), Vec3(1, 11, 1)), emitter("a"), 0.1f, true,
         Transform{quat_xyzw(0, 0, q, q), Vec3(1, 1, 1)}},
        {"NPC projectile 500 units back per second",
         npc_projectile_binding(Vec3(100, 0, 0), QUAT_IDENTITY, Vec3(1, 0, 0), 1.0f, std::nullopt), emitter("a"), 0.5f,
         true, Transform{QUAT_IDENTITY, Vec3(-150, 0, 0)}},
        {"magma projectile 700 units back per second", magma_projectile_binding(Vec3(100, 0, 0), Vec3(1, 0, 0), 1.0f),
         emitter("a"), 0.5f, true, Transform{QUAT_IDENTITY, Vec3(-250, 0, 0)}},
        {"ice muzzle at the barrel", ice_muzzle_binding(Transform{QUAT_IDENTITY, Vec3(0, 0, 5)}, tag_model("tag_barrel", Vec3(10, 0, 0)), 2.0f),
         emitter("ice_effect", {}, true), 0.0f, true, Transform{QUAT_IDENTITY, Vec3(20, 0, 5)}},
        {"ice muzzle refuses other names", ice_muzzle_binding(at_origin, TagModel{}, 1.0f), emitter("ice"), 0.0f, false, {}},
        {"magma walking loops its clip", magma_binding(walking), emitter("a", "tag_a"), 2.5f, true,
         Transform{QUAT_IDENTITY, Vec3(0.5f, 0, 10)}},
        {"magma punching samples the birth", magma_binding(punching), emitter("a", "tag_a"), 2.5f, true,
         Transform{QUAT_IDENTITY, Vec3(2.5f, 0, 10)}},
        {"qlair effect before its stop", qlair_limited_binding(2.0f, spot), emitter("a"), 1.9f, true, spot},
        {"qlair effect at its stop", qlair_limited_binding(2.0f, spot), emitter("a"), 2.0f, false, {}},
        {"gnome pipe on the pipe's tag", gnome_pipe_binding(pipe), emitter("a", "tag_b"), 10.0f, true,
         Transform{spot.rotation, Vec3(5, 6, 8)}},
        {"gnome pipe after 47.15 s", gnome_pipe_binding(pipe), emitter("a"), 46.0f, false, {}},
        {"steam vent 1 ends at 16.95", cinema_steam_binding(1, spot), emitter("a"), 16.95f, false, {}},
        {"steam vent 2 starts at 16.95", cinema_steam_binding(2, spot), emitter("a", {}, true), 16.95f, true, spot},
        {"steam vent 0 at 13.95", cinema_steam_binding(0, spot), emitter("a"), 13.95f, true, spot},
        {"steam vent 1 not at 13.95", cinema_steam_binding(1, spot), emitter("a"), 13.95f, false, {}},
        {"pig creation before 0.85 s", pig_creation_binding(actor, "attack_2", 0.05f, spot), emitter("a"), 0.8f, true, spot},
        {"pig creation from 0.85 s", pig_creation_binding(actor, "attack_2", 0.05f, spot), emitter("a"), 0.85f, false, {}},
        {"peppermill by exact name", peppermill_binding(actor, spot, TagModel{}), emitter("pepperamb2", {}, true), 0.2f,
         true, spot},
        {"peppermill longer name", peppermill_binding(actor, spot, TagModel{}), emitter("pepperamb2x"), 0.2f, false, {}},
        {"pig explosion passes everything", pig_explosion_binding(Vec3(3, 3, 3)), emitter("a", {}, true), 9.0f, true,
         Transform{QUAT_IDENTITY, Vec3(3, 3, 3)}},
        {"flying pig where it was", flying_pig_binding(Vec3(0, 10, 0), Vec3(0, 10, 0), 1.0f), emitter("a"), 0.75f, true,
         Transform{quat_xyzw(0, 0, q, q), Vec3(0, 7.5f, 0)}},
        {"Duchess clip held at its end", duchess_clip_binding(actor, "attack_4", at_origin), emitter("a", "tag_a"), 3.0f,
         true, Transform{QUAT_IDENTITY, Vec3(2, 0, 10)}},
        {"card guard tag", card_guard_binding(guard), emitter("a", "tag_a"), 0.7f, true,
         Transform{QUAT_IDENTITY, Vec3(50.7f, 0, 10)}},
        {"card guard follows start_off without events", card_guard_binding(guard), emitter("a", {}, true), 0.7f, false, {}},
        {"snark projectile of variant 2", snark_projectile_binding({Vec3(100, 0, 0), Vec3(1, 0, 0), 1.0f, 2, {}}),
         emitter("a"), 0.5f, true, Transform{QUAT_IDENTITY, Vec3(-250, 0, 0)}},
        {"snark projectile", snark_projectile_binding({Vec3(100, 0, 0), Vec3(1, 0, 0), 1.0f, 0, {}}), emitter("a"),
         0.5f, true, Transform{QUAT_IDENTITY, Vec3(-200, 0, 0)}},
        {"swimming snark wraps its clip", snark_binding(swimming), emitter("a", "tag_a"), 2.5f, true,
         Transform{QUAT_IDENTITY, Vec3(0.5f, 0, 10)}},
        {"walking snark samples the birth", snark_binding(walking_snark), emitter("a", "tag_a"), 2.5f, true,
         Transform{QUAT_IDENTITY, Vec3(2.5f, 0, 10)}},
        {"flying Jabberwock projectile at most 0.1 s back", jabberwock_projectile_binding(flying), emitter("a"), 0.5f,
         true, Transform{QUAT_IDENTITY, Vec3(0, 0, 0)}},
        {"stopped Jabberwock projectile before its stop", jabberwock_projectile_binding(stopped), emitter("a"), 0.9f,
         true, Transform{QUAT_IDENTITY, Vec3(10, 0, 0)}},
        {"stopped Jabberwock projectile at its stop", jabberwock_projectile_binding(stopped), emitter("a"), 1.0f, false, {}},
        {"eye altar", *jabberwock_altar_binding({{"eye_altar", spot}}), emitter("a"), 1.0f, true, spot},
    };
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.binding.gate(c.emitter, c.birth), c.passes);
        if (!c.placement) continue;
        const Transform got = c.binding.placement(c.emitter, c.birth);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got.translation[k], c.placement->translation[k], 1e-4f) << k;
        EXPECT_NEAR(got.rotation.x, c.placement->rotation.x, 1e-6f);
        EXPECT_NEAR(got.rotation.y, c.placement->rotation.y, 1e-6f);
        EXPECT_NEAR(got.rotation.z, c.placement->rotation.z, 1e-6f);
        EXPECT_NEAR(got.rotation.w, c.placement->rotation.w, 1e-6f);
    }
    EXPECT_FALSE(jabberwock_altar_binding({}));
}

TEST(OwnerBindings, ClipTables) {
    EXPECT_EQ(select_burrow_clip(true, 0, 5, 1), "death_frozen");
    EXPECT_EQ(select_burrow_clip(false, 2, 0, 0), "idle");
    EXPECT_EQ(select_burrow_clip(false, 0, 0, 0), "ready");
    EXPECT_EQ(select_burrow_clip(false, 0, 5, 4), "attack_pincers");
    EXPECT_EQ(select_burrow_clip(false, 0, 8, 5), "pain_strong");
    EXPECT_EQ(select_burrow_clip(false, 0, 7, 0), "run");
    EXPECT_EQ(select_burrow_clip(false, 2, 14, 1), "death_norm");
    EXPECT_EQ(select_burrow_clip(false, 0, 14, 3), "death02");
    EXPECT_EQ(clockwork_clip(3, false, 0), (std::pair<std::string, bool>("ready", true)));
    EXPECT_EQ(clockwork_clip(13, false, 2), (std::pair<std::string, bool>("pain03", false)));
    EXPECT_EQ(clockwork_clip(14, true, 1), (std::pair<std::string, bool>("death_frozen", false)));
    EXPECT_EQ(clockwork_clip(14, false, 1), (std::pair<std::string, bool>("death02", false)));
    EXPECT_EQ(duchess_clip(2), (std::pair<std::string, bool>("attack_2", false)));
    EXPECT_EQ(duchess_clip(6), (std::pair<std::string, bool>("run_away", true)));
    EXPECT_TRUE(burrow_effect_runs(6, 0));
    EXPECT_FALSE(burrow_effect_runs(6, 2));
    EXPECT_FALSE(burrow_effect_runs(3, 0));
    EXPECT_TRUE(wildlife_state_loops(16));
    EXPECT_FALSE(wildlife_state_loops(1));
    EXPECT_FLOAT_EQ(queen_beam_clock(0.3f), 0.05f);
}

TEST(OwnerBindings, KeptSystemRestartsOnStateOrClock) {
    ParticleSystem source;
    source.emitters.push_back(make_emitter({}));
    KeptSystem kept;
    keep_system_for_state(kept, source, 2, 1.0f);
    kept.system.last_time = 1.0f;
    keep_system_for_state(kept, source, 2, 1.5f);
    EXPECT_EQ(kept.system.last_time, 1.0f);
    keep_system_for_state(kept, source, 2, 0.5f);
    EXPECT_EQ(kept.system.last_time, 0.0f);
    kept.system.last_time = 3.0f;
    keep_system_for_state(kept, source, 3, 2.0f);
    EXPECT_EQ(kept.system.last_time, 0.0f);
    EXPECT_EQ(kept.system.emitters.size(), 1u);
}

TEST(OwnerBindings, TrailSampling) {
    const std::vector<TrailSample> trail = {{0.0f, Transform{QUAT_IDENTITY, Vec3(0, 0, 0)}},
                                            {1.0f, Transform{QUAT_IDENTITY, Vec3(10, 0, 0)}}};
    const Transform fallback{QUAT_IDENTITY, Vec3(-1.0f)};
    EXPECT_EQ(sample_trail({}, 0.5f, fallback), fallback);
    EXPECT_EQ(sample_trail(trail, -1.0f, fallback).translation, Vec3(0.0f));
    EXPECT_EQ(sample_trail(trail, 0.25f, fallback).translation, Vec3(2.5f, 0, 0));
    EXPECT_EQ(sample_trail(trail, 5.0f, fallback).translation, Vec3(10, 0, 0));
    EXPECT_EQ(sample_trail(trail, std::numeric_limits<float>::quiet_NaN(), fallback).translation, Vec3(0.0f));
}

TEST(AimMarker, PlacementRestartsAndClock) {
    platform::NullGpu gpu;
    EffectFrame frame(gpu);
    // A wall 100 units ahead along +x.
    const CollisionWorld world = build_box_world(std::vector<BoxCorners>{{Vec3(100, -50, -50), Vec3(120, 50, 50)}});
    AimMarker marker;
    marker.system.emitters.push_back(emitter("red"));
    marker.rules = {AimRule{0.0f, 0}, AimRule{1000.0f, 4}, AimRule{50.0f, 1}};
    const std::vector<EntityBox> none;
    auto run = [&](std::optional<Aim> aim, float dt) {
        update_aim_marker_emitters(frame, marker, world, none, aim, dt, Vec3(0.0f), FogState{});
    };
    run(Aim{1, Vec3(0.0f), Vec3(1, 0, 0)}, 0.05f);
    ASSERT_TRUE(marker.placement);
    EXPECT_NEAR(marker.placement->position.x, 90.0f, 0.1f);
    EXPECT_FLOAT_EQ(marker.time, 0.05f);
    run(Aim{1, Vec3(0.0f), Vec3(1, 0, 0)}, 0.5f);
    EXPECT_FLOAT_EQ(marker.time, 0.15f);
    run(Aim{1, Vec3(0.0f), Vec3(1, 0, 0)}, -1.0f);
    EXPECT_FLOAT_EQ(marker.time, 0.15f);
    // Nothing hit: 90% of the range.
    run(Aim{2, Vec3(0.0f), Vec3(-1, 0, 0)}, 0.05f);
    EXPECT_NEAR(marker.placement->position.x, -45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(marker.time, 0.05f);
    // Moved by 256 units: kept; by more: restarted.
    run(Aim{2, Vec3(-256.0f, 0, 0), Vec3(-1, 0, 0)}, 0.05f);
    EXPECT_FLOAT_EQ(marker.time, 0.1f);
    run(Aim{2, Vec3(-600.0f, 0, 0), Vec3(-1, 0, 0)}, 0.05f);
    EXPECT_FLOAT_EQ(marker.time, 0.05f);
    // Inside the wall, a weapon without marker, no aim: cleared.
    for (std::optional<Aim> bad : {std::optional<Aim>(Aim{1, Vec3(110, 0, 0), Vec3(1, 0, 0)}),
                                   std::optional<Aim>(Aim{0, Vec3(0.0f), Vec3(1, 0, 0)}),
                                   std::optional<Aim>(Aim{1, Vec3(0.0f), Vec3(0.0f)}), std::optional<Aim>()}) {
        run(Aim{1, Vec3(0.0f), Vec3(1, 0, 0)}, 0.05f);
        run(bad, 0.05f);
        EXPECT_FALSE(marker.placement);
        EXPECT_EQ(marker.time, 0.0f);
    }
}

}  // namespace
}  // namespace orr
