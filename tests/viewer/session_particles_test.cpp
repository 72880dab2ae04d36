#include "viewer/session_particles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "session_fixture.hpp"

namespace orr {
namespace {

Emitter keyed(std::uint64_t key, bool conditional) {
    Emitter e;
    e.art = std::make_shared<const EmitterArt>();
    e.owner = key;
    e.item = conditional;
    return e;
}

std::vector<std::size_t> kept(const std::vector<EmitterModelEntry>& entries) {
    std::vector<std::size_t> out;
    for (const auto& e : entries) out.push_back(e.emitter);
    return out;
}

TEST(EmitterModelFilter, SuppressedAndConditionalModels) {
    const std::vector<Emitter> emitters = {keyed(1, false), keyed(2, true), keyed(3, false), keyed(4, true)};
    struct Case {
        const char* name;
        std::vector<std::size_t> entries;
        std::set<std::uint64_t> suppressed, enabled;
        std::vector<std::size_t> left;
    };
    const Case cases[] = {
        {"empty list", {}, {1}, {}, {}},
        {"suppression wins over enabling", {1}, {2}, {2}, {}},
        {"plain emitter in neither set is kept", {0}, {}, {}, {0}},
        {"middle one removed, order kept", {0, 1, 2}, {}, {}, {0, 2}},
        {"enabled conditional kept", {1, 3}, {}, {4}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EmitterModelEntry> entries;
        for (std::size_t i : c.entries) entries.push_back({i, Transform{}});
        retain_enabled_emitter_models(entries, emitters, c.suppressed, c.enabled);
        EXPECT_EQ(kept(entries), c.left);
    }
}

TEST(SessionParticles, EveryEmitterOwnerCountsAsSwitchedOn) {
    ParticleSystem system;
    system.emitters = {keyed(4, false), keyed(9, false)};
    const ActivationStates states = map_emitter_switch_states(system);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states.at(4), std::vector<std::uint8_t>{1});
    refresh_emitter_activity(system, states);
    EXPECT_TRUE(system.emitters[0].active && system.emitters[1].active);
}

// The demo room with its brazier: one smoke emitter with a flickering light.
class BrazierSession : public test::SessionTest {
protected:
    Result<std::vector<fixturepack::BuiltArchive>> pack_archives() override {
        return fixturepack::build_pack(
            "archive pak0.pk3\nmap maps/demo.bsp maps/demo-lit.fxmap\n"
            "file scripts/fx.shader materials/fx.shader\n"
            "file models/fx_emitter_demo.tik models/fx/fx_emitter_demo.tik\n"
            "texture textures/fx/smoke1.tga disc 32 32 200,200,210,220\n"
            "texture textures/fx/smoke2.tga disc 32 32 170,170,185,200\n"
            "texture textures/fx/flicker.tga checker 20 1 255,200,140 200,140,90 3\n" +
                std::string(test::ZUROD_MANIFEST),
            "test manifest", ORR_FIXTURE_ROOT);
    }
};

TEST_F(BrazierSession, TheMapEmitterSpawnsFlickersAndLights) {
    options.frames = 40;
    std::vector<std::size_t> live;
    std::vector<Vec3> samples;
    std::vector<std::size_t> lights;
    on_frame_end = [&](const ViewerState& s) {
        const ParticleSystem& system = s.session_world->emitters;
        live.push_back(system.particles.size());
        samples.push_back(system.emitters.at(0).light_sample.value_or(Vec3(-1.0f)));
        lights.push_back(emitter_light_candidates(*s.session_world).size());
    };
    ASSERT_TRUE(run().has_value());
    EXPECT_NE(out.find("Particles: 1 authored emitters\n"), std::string::npos) << out;
    ASSERT_EQ(live.size(), 40u);
    // Twelve a second, each living 1.5 to 2 s: the smoke builds up and stays.
    EXPECT_GT(live.back(), 0u);
    EXPECT_LE(live.back(), 40u);
    EXPECT_TRUE(std::is_sorted(live.begin(), live.end()));
    // The light style changes the light's colour as the clock runs.
    EXPECT_NE(std::adjacent_find(samples.begin(), samples.end(), std::not_equal_to<>()), samples.end());
    for (const Vec3& c : samples) EXPECT_GE(c.x, 0.0f);
    for (std::size_t n : lights) EXPECT_EQ(n, 1u);
}

}  // namespace
}  // namespace orr
