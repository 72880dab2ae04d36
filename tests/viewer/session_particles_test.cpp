#include "viewer/session_particles.hpp"

#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
}  // namespace orr
