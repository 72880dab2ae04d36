// Starting records, damage by difficulty, pickups and the per-frame step.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "character/vitals.hpp"

namespace orr {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

Stats with(Difficulty difficulty, float sanity, float will = 100.0f) {
    Stats stats = default_stats();
    stats.difficulty = difficulty;
    stats.sanity = sanity;
    stats.will = will;
    return stats;
}

TEST(Vitals, StartingRecords) {
    const Stats visit = new_visit_vitals("demo", std::nullopt);
    EXPECT_EQ(visit.sanity, 100.0f);
    EXPECT_EQ(visit.will, 100.0f);
    EXPECT_EQ(visit.difficulty, Difficulty::Normal);
    EXPECT_EQ(visit.owned, (std::array<std::uint8_t, TOY_COUNT>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(visit.turtle_air);
    EXPECT_EQ(visit.school_items, SchoolItems{});
    EXPECT_EQ(visit.sanity_floor, 0.0f);

    struct Case {
        const char* map;
        std::optional<std::string> entry;
        bool items;
    };
    const Case cases[] = {{"skool1", "skool1_start2", true},
                          {"skool1", "skool1_start1", false},
                          {"skool1", std::nullopt, false},
                          {"skool2", "skool1_start2", false}};
    for (const Case& c : cases) {
        const SchoolItems items = new_visit_vitals(c.map, c.entry).school_items;
        EXPECT_EQ(items.potion, c.items) << c.map;
        EXPECT_EQ(items.star, c.items) << c.map;
        EXPECT_FALSE(items.mushroom || items.spice || items.jumbogrow || items.lollipop) << c.map;
    }
    EXPECT_EQ(default_stats().owned, (std::array<std::uint8_t, TOY_COUNT>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Vitals, DamageByDifficultyFloorAndImmunity) {
    struct Case {
        const char* what;
        Stats stats;
        float amount;
        float sanity_after;
    };
    Stats floored = with(Difficulty::Normal, 50.0f);
    floored.sanity_floor = 30.0f;
    Stats below_floor = with(Difficulty::Normal, 20.0f);
    below_floor.sanity_floor = 30.0f;
    Stats immune = with(Difficulty::Normal, 50.0f);
    immune.scripted_immunity = 0.5f;
    Stats god = with(Difficulty::Nightmare, 50.0f);
    god.god = true;
    Stats dead = with(Difficulty::Normal, -5.0f);
    dead.sanity_floor = 30.0f;
    const std::vector<Case> cases = {
        {"easy", with(Difficulty::Easy, 100.0f), 20.0f, 85.0f},
        {"normal", with(Difficulty::Normal, 100.0f), 20.0f, 80.0f},
        {"hard", with(Difficulty::Hard, 100.0f), 20.0f, 72.0f},
        {"nightmare", with(Difficulty::Nightmare, 100.0f), 20.0f, 65.0f},
        {"certain death, easy", with(Difficulty::Easy, 100.0f), 10000.0f, 0.0f},
        {"certain death, nightmare", with(Difficulty::Nightmare, 100.0f), 10000.0f, 0.0f},
        {"floor holds", floored, 1000.0f, 30.0f},
        {"below the floor stays", below_floor, 5.0f, 20.0f},
        {"immune", immune, 20.0f, 50.0f},
        {"god", god, 10000.0f, 50.0f},
        {"zero", with(Difficulty::Normal, 50.0f), 0.0f, 50.0f},
        {"negative", with(Difficulty::Normal, 50.0f), -10.0f, 50.0f},
        {"nan", with(Difficulty::Normal, 50.0f), NaN, 50.0f},
        {"infinite", with(Difficulty::Normal, 50.0f), INF, 50.0f},
        // Sanity already gone: the floor's bounds cross; the result stays where it was.
        {"dead with a floor", dead, 5.0f, -5.0f},
    };
    for (Case c : cases) {
        drain_vital_by_difficulty(c.stats, c.amount);
        EXPECT_FLOAT_EQ(c.stats.sanity, c.sanity_after) << c.what;
    }
}

TEST(Vitals, DeathStopsPowersButNotTheRecharge) {
    Stats stats = with(Difficulty::Normal, 10.0f);
    stats.powers = {5.0f, 6.0f, 7.0f, 8.0f};
    stats.invisible = 9.0f;
    drain_vital_by_difficulty(stats, 5.0f);
    EXPECT_EQ(stats.powers, (Powers{5.0f, 6.0f, 7.0f, 8.0f}));
    drain_vital_by_difficulty(stats, 10000.0f);
    EXPECT_EQ(stats.powers, (Powers{0.0f, 0.0f, 0.0f, 8.0f}));
    EXPECT_EQ(stats.invisible, 0.0f);
}

TEST(Vitals, PickupsCapAndReport) {
    struct Case {
        const char* what;
        float sanity, will;
        PickupEffect effect;
        float amount;
        bool changed;
        float sanity_after, will_after;
    };
    const std::vector<Case> cases = {
        {"shard to the cap", 90, 40, pickup_effect::Sanity{}, 25, true, 100, 40},
        {"vial", 90, 40, pickup_effect::Will{}, 25, true, 90, 65},
        {"meta-essence", 90, 40, pickup_effect::MetaEssence{}, 25, true, 100, 65},
        {"meta-essence when full", 100, 100, pickup_effect::MetaEssence{}, 25, false, 100, 100},
        {"shard never lowers", 120, 40, pickup_effect::Sanity{}, 5, false, 120, 40},
        {"negative refused", 50, 40, pickup_effect::Sanity{}, -1, false, 50, 40},
        {"nan refused", 50, 40, pickup_effect::Will{}, NaN, false, 50, 40},
        {"infinite refused", 50, 40, pickup_effect::Will{}, INF, false, 50, 40},
        {"dead takes nothing", 0, 40, pickup_effect::MetaEssence{}, 25, false, 0, 40},
        {"zero amount changes nothing", 50, 40, pickup_effect::Sanity{}, 0, false, 50, 40},
    };
    for (const Case& c : cases) {
        Stats stats = with(Difficulty::Normal, c.sanity, c.will);
        EXPECT_EQ(add_vital_capped(stats, c.effect, c.amount), c.changed) << c.what;
        EXPECT_EQ(stats.sanity, c.sanity_after) << c.what;
        EXPECT_EQ(stats.will, c.will_after) << c.what;
    }
}

TEST(Vitals, Toys) {
    Stats stats = with(Difficulty::Normal, 100.0f, 20.0f);
    stats.selected = 1;
    // Owned already: Will refills, the selection stays.
    EXPECT_TRUE(add_vital_capped(stats, pickup_effect::Toy{0}, 0.0f));
    EXPECT_EQ(stats.will, 100.0f);
    EXPECT_EQ(stats.selected, 1u);
    // Owned with Will full: nothing changed.
    EXPECT_FALSE(add_vital_capped(stats, pickup_effect::Toy{0}, 0.0f));
    // New: selected.
    EXPECT_TRUE(add_vital_capped(stats, pickup_effect::Toy{4}, 0.0f));
    EXPECT_EQ(stats.owned[4], 1);
    EXPECT_EQ(stats.selected, 4u);
    const std::vector<bool> dice_changes = {true, true, true, false};
    std::vector<bool> changes;
    for (int i = 0; i < 4; ++i) changes.push_back(add_vital_capped(stats, pickup_effect::Toy{DEMON_DICE}, 0.0f));
    EXPECT_EQ(changes, dice_changes);
    EXPECT_EQ(stats.owned[DEMON_DICE], MAX_DEMON_DICE);
    EXPECT_EQ(stats.selected, DEMON_DICE);
    const Stats before = stats;
    EXPECT_FALSE(add_vital_capped(stats, pickup_effect::Toy{10}, 0.0f));
    EXPECT_FALSE(add_vital_capped(stats, pickup_effect::Toy{~0ull}, 0.0f));
    EXPECT_EQ(stats, before);
}

TEST(Vitals, PowersLastByDifficultyAndDoNotStack) {
    struct Case {
        Difficulty difficulty;
        std::uint8_t kind;
        float rage, tea, invisible;
    };
    const Case cases[] = {
        {Difficulty::Easy, 0, 42, 0, 0},      {Difficulty::Normal, 1, 0, 26, 0},  {Difficulty::Normal, 2, 0, 0, 45},
        {Difficulty::Hard, 0, 33, 0, 0},      {Difficulty::Hard, 1, 0, 20, 0},    {Difficulty::Hard, 2, 0, 0, 36},
        {Difficulty::Nightmare, 0, 25, 0, 0}, {Difficulty::Nightmare, 1, 0, 15, 0}, {Difficulty::Nightmare, 2, 0, 0, 27},
        {Difficulty::Normal, 9, 42, 0, 0},
    };
    for (const Case& c : cases) {
        Stats stats = with(c.difficulty, 100.0f);
        EXPECT_TRUE(add_vital_capped(stats, pickup_effect::Power{c.kind}, 0.0f)) << int(c.kind);
        EXPECT_EQ(stats.powers.rage, c.rage) << int(c.kind);
        EXPECT_EQ(stats.powers.tea, c.tea) << int(c.kind);
        EXPECT_EQ(stats.invisible, c.invisible) << int(c.kind);
        // A second power waits for the first to end.
        const Stats running = stats;
        for (std::uint8_t other : {0, 1, 2}) {
            EXPECT_FALSE(add_vital_capped(stats, pickup_effect::Power{other}, 0.0f));
        }
        EXPECT_EQ(stats, running);
    }
    Stats watch = with(Difficulty::Normal, 100.0f);
    watch.powers.stopped = 3.0f;  // the Pocket Watch does not block a power
    EXPECT_TRUE(add_vital_capped(watch, pickup_effect::Power{1}, 0.0f));
}

TEST(Vitals, TickCountsDownAndRefillsWillByDifficulty) {
    struct Case {
        Difficulty difficulty;
        float will, dt, will_after;
    };
    const Case cases[] = {
        {Difficulty::Easy, 50, 10, 53},      {Difficulty::Easy, 99.95f, 1, 100},  {Difficulty::Normal, 5, 10, 6},
        {Difficulty::Normal, 9.95f, 1, 10},  {Difficulty::Normal, 40, 10, 40},  {Difficulty::Hard, 5, 10, 5},
        {Difficulty::Nightmare, 5, 10, 5},   {Difficulty::Easy, 50, 0, 50},     {Difficulty::Easy, 50, -1, 50},
        {Difficulty::Easy, 50, NaN, 50},
    };
    for (const Case& c : cases) {
        Stats stats = with(c.difficulty, 100.0f, c.will);
        EXPECT_FLOAT_EQ((tick_stats(stats, c.dt), stats.will), c.will_after) << c.will << " " << c.dt;
    }
    Stats stats = with(Difficulty::Hard, 100.0f);
    stats.powers = {1.0f, 0.25f, 2.0f, 3.0f};
    stats.invisible = 0.1f;
    stats.scripted_immunity = 0.5f;
    stats.regen_delay = 4.0f;
    tick_stats(stats, 0.5f);
    EXPECT_EQ(stats.powers, (Powers{0.5f, 0.0f, 1.5f, 2.5f}));
    EXPECT_EQ(stats.invisible, 0.0f);
    EXPECT_EQ(stats.scripted_immunity, 0.0f);
    EXPECT_EQ(stats.regen_delay, 0.0f);
    // A dead player's timers stand still.
    stats.sanity = 0.0f;
    tick_stats(stats, 0.5f);
    EXPECT_EQ(stats.powers.rage, 0.5f);
}

}  // namespace
}  // namespace orr

namespace orr {
namespace {

TEST(FallDamage, HardLandings) {
    struct Case {
        const char* what;
        Difficulty difficulty;
        float sanity, floor, speed, lost, sanity_after;
    };
    const Case cases[] = {
        {"550", Difficulty::Normal, 100, 0, 550.0f, 0, 100},
        {"556", Difficulty::Normal, 100, 0, 556.0f, 0, 100},
        {"556.6", Difficulty::Normal, 100, 0, 556.6f, 0, 100},
        {"infinite", Difficulty::Normal, 100, 0, std::numeric_limits<float>::infinity(), 0, 100},
        {"nan", Difficulty::Normal, 100, 0, std::numeric_limits<float>::quiet_NaN(), 0, 100},
        {"560", Difficulty::Normal, 100, 0, 560.0f, 1, 99},
        {"650", Difficulty::Normal, 100, 0, 650.0f, 15, 85},
        {"1000", Difficulty::Normal, 100, 0, 1000.0f, 67, 33},
        {"1000 nightmare", Difficulty::Nightmare, 100, 0, 1000.0f, 100, 0},
        {"floor holds", Difficulty::Normal, 40, 30, 550.0f + 50.0f / 0.15f + 0.5f, 10, 30},
        {"floor never raises", Difficulty::Normal, 40, 80, 1000.0f, 0, 40},
        {"easy to zero", Difficulty::Easy, 5, 0, 550.0f + 10.0f / 0.15f + 0.5f, 5, 0},
    };
    for (const Case& c : cases) {
        Stats stats = default_stats();
        stats.difficulty = c.difficulty;
        stats.sanity = c.sanity;
        stats.sanity_floor = c.floor;
        stats.powers = {1.0f, 2.0f, 3.0f, 4.0f};
        stats.invisible = 5.0f;
        EXPECT_FLOAT_EQ(apply_fall_damage(stats, c.speed), c.lost) << c.what;
        EXPECT_FLOAT_EQ(stats.sanity, c.sanity_after) << c.what;
        const bool dead = !(c.sanity_after > 0.0f);
        EXPECT_EQ(stats.powers, (dead ? Powers{0.0f, 0.0f, 0.0f, 4.0f} : Powers{1.0f, 2.0f, 3.0f, 4.0f})) << c.what;
        EXPECT_EQ(stats.invisible, dead ? 0.0f : 5.0f) << c.what;
    }
    Stats immune = default_stats();
    immune.scripted_immunity = 0.5f;
    EXPECT_EQ(apply_fall_damage(immune, 1000.0f), 0.0f);
    EXPECT_EQ(immune.sanity, 100.0f);
    immune.scripted_immunity = 0.0f;
    immune.god = true;
    EXPECT_EQ(apply_fall_damage(immune, 1000.0f), 0.0f);
}

TEST(WeaponCycle, NextOwnedToyInTheDirection) {
    struct Case {
        const char* what;
        std::vector<std::size_t> owned;
        std::uint64_t selected;
        std::int64_t direction;
        float sanity;
        std::uint64_t selected_after;
    };
    const Case cases[] = {
        {"forward wraps", {0, 3}, 9, 1, 100, 0},
        {"backward wraps", {7}, 0, -1, 100, 7},
        {"only the selected one", {4}, 4, 5, 100, 4},
        {"none owned", {}, 2, 1, 100, 2},
        {"direction 0", {1, 2}, 1, 0, 100, 1},
        {"only the sign counts", {1, 2, 5}, 2, -40, 100, 1},
        {"dead", {0, 3}, 9, 1, 0, 9},
    };
    for (const Case& c : cases) {
        Stats stats = default_stats();
        stats.owned.fill(0);
        for (std::size_t slot : c.owned) stats.owned[slot] = 1;
        stats.selected = c.selected;
        stats.sanity = c.sanity;
        cycle_selected_weapon(stats, c.direction);
        EXPECT_EQ(stats.selected, c.selected_after) << c.what;
    }
}

}  // namespace
}  // namespace orr
