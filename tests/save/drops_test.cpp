// Enemy drops: ageing through the grades, new drops for fresh defeats resting
// on the floor, collection, and the saved invariants.
#include <gtest/gtest.h>

#include "save/drops.hpp"

namespace orr::save {
namespace {

// A floor slab whose top is at height 0.
CollisionWorld floor_world() {
    const BoxCorners floor{Vec3(-1000.0f, -1000.0f, -16.0f), Vec3(1000.0f, 1000.0f, 0.0f)};
    return build_box_world(std::span<const BoxCorners>(&floor, 1));
}

TEST(Drops, Ageing) {
    struct Case {
        std::uint8_t grade;
        float remaining;
        float elapsed;
        std::optional<std::pair<std::uint8_t, float>> after;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {3, 10.0f, 25.0f, std::pair<std::uint8_t, float>{1, 15.0f}},
        {0, 5.0f, 5.0f, std::nullopt},
        {0, 5.0f, 4.0f, std::pair<std::uint8_t, float>{0, 1.0f}},
        {1, 1.0f, 0.0f, std::pair<std::uint8_t, float>{1, 1.0f}},
        {1, 1.0f, -3.0f, std::pair<std::uint8_t, float>{1, 1.0f}},
        {1, 1.0f, nan, std::pair<std::uint8_t, float>{1, 1.0f}},
        {3, 10.0f, 80.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        Loot loot;
        loot.awarded = {7};
        loot.drops.push_back(Drop{7, Vec3(0.0f), c.grade, c.remaining});
        age_drops(loot, c.elapsed);
        if (!c.after) {
            EXPECT_TRUE(loot.drops.empty()) << int(c.grade) << " " << c.elapsed;
            continue;
        }
        ASSERT_EQ(loot.drops.size(), 1u);
        EXPECT_EQ(loot.drops[0].grade, c.after->first);
        EXPECT_EQ(loot.drops[0].remaining, c.after->second);
    }
}

TEST(Drops, DefeatsDropOnceAndCollectedDropsGo) {
    const CollisionWorld world = floor_world();
    Stats stats;
    std::vector<std::string> offered;
    bool take = false;
    const DropCollector collect = [&](std::span<const DropPickup> pickups, Stats& s) {
        offered.clear();
        std::vector<std::string> got;
        for (const DropPickup& p : pickups) {
            offered.push_back(p.key);
            if (take) {
                s.collected.insert(p.key);
                got.push_back(p.key);
            }
        }
        return got;
    };
    const DropCandidate alive{4021, Vec3(10.0f, 0.0f, 50.0f), 2, false};
    const DropCandidate dead{4021, Vec3(10.0f, 0.0f, 50.0f), 2, true};
    refresh_visit_drops(stats, "gvillage$first", 0.1f, std::span(&alive, 1), std::span(&dead, 1), world, collect);
    Loot& loot = stats.loot.at("gvillage$first");
    ASSERT_EQ(loot.drops.size(), 1u);
    EXPECT_EQ(loot.drops[0].grade, 2);
    EXPECT_EQ(loot.drops[0].remaining, 10.0f);
    EXPECT_NEAR(loot.drops[0].origin.z, 3.0f, 0.05f);
    EXPECT_EQ(offered, std::vector<std::string>{"drop:gvillage$first:4021"});
    // Still defeated next tick, or without an earlier candidate: no new drop.
    refresh_visit_drops(stats, "gvillage$first", 0.1f, std::span(&dead, 1), std::span(&dead, 1), world, collect);
    refresh_visit_drops(stats, "gvillage$first", 0.1f, {}, std::span(&dead, 1), world, collect);
    EXPECT_EQ(stats.loot.at("gvillage$first").drops.size(), 1u);
    take = true;
    const std::vector<std::string> got =
        refresh_visit_drops(stats, "gvillage$first", 0.1f, {}, {}, world, collect);
    EXPECT_EQ(got, std::vector<std::string>{"drop:gvillage$first:4021"});
    EXPECT_TRUE(stats.loot.at("gvillage$first").drops.empty());
    EXPECT_TRUE(stats.loot.at("gvillage$first").awarded.contains(4021));
    // Defeated again after a revival: the id already dropped.
    refresh_visit_drops(stats, "gvillage$first", 0.1f, std::span(&alive, 1), std::span(&dead, 1), world, collect);
    EXPECT_TRUE(stats.loot.at("gvillage$first").drops.empty());
}

TEST(Drops, OverAPitTheDropStaysAtTheStart) {
    const CollisionWorld world = floor_world();
    Stats stats;
    const DropCandidate alive{1, Vec3(0.0f, 0.0f, 5000.0f), 0, false};
    const DropCandidate dead{1, Vec3(0.0f, 0.0f, 5000.0f), 0, true};
    refresh_visit_drops(stats, "v$first", 0.0f, std::span(&alive, 1), std::span(&dead, 1), world, nullptr);
    ASSERT_EQ(stats.loot.at("v$first").drops.size(), 1u);
    EXPECT_EQ(stats.loot.at("v$first").drops[0].origin, Vec3(0.0f, 0.0f, 5012.0f));
}

TEST(Drops, SavedInvariants) {
    auto loot_with = [](Drop d) {
        Loot l;
        l.awarded = {d.id};
        l.drops.push_back(d);
        return l;
    };
    EXPECT_TRUE(validate_visit_loot(loot_with(Drop{1, Vec3(100000.0f), 3, 10.0f})));
    const Loot bad[] = {
        loot_with(Drop{1, Vec3(100001.0f, 0.0f, 0.0f), 0, 1.0f}),
        loot_with(Drop{1, Vec3(0.0f), 0, 0.0f}),
        loot_with(Drop{1, Vec3(0.0f), 1, 20.5f}),
        loot_with(Drop{1, Vec3(0.0f), 4, 1.0f}),
        loot_with(Drop{1, Vec3(std::nanf(""), 0.0f, 0.0f), 0, 1.0f}),
        Loot{{}, {Drop{1, Vec3(0.0f), 0, 1.0f}}},
        Loot{{1}, {Drop{1, Vec3(0.0f), 0, 1.0f}, Drop{1, Vec3(0.0f), 0, 1.0f}}},
    };
    for (const Loot& l : bad) {
        const Result<void> r = validate_visit_loot(l);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().full(), "Invalid saved enemy drop");
    }
    Loot many;
    for (std::uint64_t i = 0; i <= MAX_VISIT_DROPS; ++i) many.awarded.insert(i);
    EXPECT_EQ(validate_visit_loot(many).error().full(), "Too many saved drops");
}

}  // namespace
}  // namespace orr::save
