// Saved game validation: the inventory ranges and the campaign checks, each
// message in its order.
#include <gtest/gtest.h>

#include <functional>

#include "save/validation.hpp"
#include "save_fixture.hpp"

namespace orr::save {
namespace {

using testing::minimal_game;
using testing::minimal_level;

TEST(SavedGameValidation, Table) {
    struct Case {
        const char* name;
        std::function<void(Game&)> change;
        const char* error;  // nullptr: valid
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"minimal", [](Game&) {}, nullptr},
        {"protection 2", [](Game& g) { g.stats.scripted_immunity = 2.0f; }, nullptr},
        {"protection 2.1", [](Game& g) { g.stats.scripted_immunity = 2.1f; }, "Invalid scripted protection"},
        {"protection NaN", [&](Game& g) { g.stats.scripted_immunity = nan; }, "Invalid scripted protection"},
        {"recharge below stopped", [](Game& g) { g.stats.powers = {0, 0, 6, 5}; }, "Invalid saved power-up or Watch timers"},
        {"recharge equal", [](Game& g) { g.stats.powers = {0, 0, 6, 6}; }, nullptr},
        {"rage 43", [](Game& g) { g.stats.powers.rage = 43.0f; }, "Invalid saved power-up or Watch timers"},
        {"rage and invisible", [](Game& g) {
             g.stats.powers.rage = 1.0f;
             g.stats.invisible = 1.0f;
         }, "Invalid saved power-up or Watch timers"},
        {"rage alone", [](Game& g) { g.stats.powers.rage = 1.0f; }, nullptr},
        {"73 drop visits", [](Game& g) {
             for (int i = 0; i < 73; ++i) g.stats.loot["v" + std::to_string(i)];
         }, "Too many saved drop visits"},
        {"long drop visit", [](Game& g) { g.stats.loot[std::string(129, 'v')]; }, "Invalid drop visit"},
        {"bad drop", [](Game& g) { g.stats.loot["v"].drops.push_back(Drop{1, Vec3(0.0f), 0, 1.0f}); },
         "Invalid saved enemy drop"},
        {"sanity 1e6", [](Game& g) { g.stats.sanity = 1'000'000.0f; }, nullptr},
        {"will 101", [](Game& g) { g.stats.will = 101.0f; }, "Invalid saved resources"},
        {"regen 2.5", [](Game& g) { g.stats.regen_delay = 2.5f; }, "Invalid saved resource timers"},
        {"selected 10", [](Game& g) { g.stats.selected = 10; }, "Invalid saved weapon selection"},
        {"unarmed", [](Game& g) {
             g.stats.owned = {};
             g.stats.selected = 0;
         }, nullptr},
        {"selected unowned", [](Game& g) {
             g.stats.owned = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
             g.stats.selected = 0;
         }, "Invalid saved weapon selection"},
        {"three dice", [](Game& g) { g.stats.owned[6] = 3; }, nullptr},
        {"four dice", [](Game& g) { g.stats.owned[6] = 4; }, "Invalid saved inventory"},
        {"two mallets", [](Game& g) { g.stats.owned[2] = 2; }, "Invalid saved inventory"},
        {"long pickup key", [](Game& g) { g.stats.collected.insert(std::string(129, 'k')); }, "Invalid saved pickups"},
        {"73 levels", [](Game& g) {
             for (int i = 0; i < 72; ++i) {
                 const std::string map = "m" + std::to_string(i);
                 g.campaign.levels.emplace(map + "$first", minimal_level(map));
             }
         }, "Saved campaign is too large"},
        {"key of another visit", [](Game& g) {
             g.campaign.levels.emplace("fortress1$first", minimal_level("fortress1", "fortress1_start2"));
         }, "Invalid saved campaign visit"},
        {"key of its visit", [](Game& g) {
             g.campaign.levels.emplace("fortress1$return", minimal_level("fortress1", "fortress1_start2"));
         }, nullptr},
        {"bad map", [](Game& g) { g.campaign.levels.emplace("a b$first", minimal_level("a b")); },
         "Invalid saved campaign visit"},
        {"negative clock", [](Game& g) { g.campaign.levels.at("testmap$first").pickup_clock = -1.0f; },
         "Invalid saved campaign visit"},
        {"completed without level", [](Game& g) { g.campaign.completed.insert("x$first"); },
         "Saved campaign completion lacks level state"},
        {"no current level", [](Game& g) { g.current = "x$first"; }, "Saved current level is missing"},
        {"pitch 1.56", [](Game& g) { g.view.pitch = 1.56f; }, nullptr},
        {"pitch 1.57", [](Game& g) { g.view.pitch = 1.57f; }, "Invalid saved player position/view"},
        {"feet not finite", [&](Game& g) { g.player.feet.y = nan; }, "Invalid saved player position/view"},
        {"motion", [](Game& g) { g.player.ledge_cooldown = 1.0f; }, "Invalid ledge release timer"},
    };
    for (const Case& c : cases) {
        Game g = minimal_game();
        c.change(g);
        const Result<void> r = validate_saved_campaign(g);
        if (c.error) {
            ASSERT_FALSE(r) << c.name;
            EXPECT_EQ(r.error().full(), c.error) << c.name;
        } else {
            EXPECT_TRUE(r) << c.name << ": " << r.error().full();
        }
    }
}

}  // namespace
}  // namespace orr::save
