#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/asset_pack.hpp"
#include "console/gameplay/give.hpp"

namespace orr {
namespace {

// A pack whose index names these entries (give only asks the index).
AssetPack pack_with(std::initializer_list<std::string_view> entries) {
    AssetPack pack;
    for (std::string_view entry : entries) pack.index.emplace(std::string(entry), IndexEntry{});
    return pack;
}

Stats alive_stats() {
    Stats stats;
    stats.sanity = 40.0f;
    stats.will = 30.0f;
    stats.owned[0] = 1;
    stats.selected = 0;
    return stats;
}

std::string text(const Result<std::string>& r) { return r ? *r : "error: " + r.error().message(); }

TEST(GiveItem, WordsAndFiles) {
    const AssetPack pack = pack_with({"models/w_cards.tik", "models/p_h1.tik", "models/p_m2.tik",
                                      "models/w_me_small.tik", "models/beaker02.tik", "models/w_ragebox.tik",
                                      "models/w_turtleshell.tik", "models/zurod.tik"});
    const std::vector<PickupDefinition> pickups{{"p_h1", 25.0f}, {"p_m2", 17.5f}, {"w_me_small", 10.0f}};
    struct Case {
        std::string item;
        std::string reply;
        float sanity;
        float will;
    };
    const std::vector<Case> cases{
        {"all", "All toys and Turtle Shell granted / Sanity 100 / Will 100", 100.0f, 100.0f},
        {"will", "Will 100", 40.0f, 100.0f},
        {"health", "Sanity 100", 100.0f, 30.0f},
        {"weapons", "All toys granted / resources unchanged", 40.0f, 30.0f},
        {"w_cards.tik", "Granted Cards / Will 100", 40.0f, 100.0f},
        {"p_h1.tik", "Granted p_h1.tik / Sanity 65 / Will 30", 65.0f, 30.0f},
        {"p_m2.tik", "Granted p_m2.tik / Sanity 40 / Will 47.5", 40.0f, 47.5f},
        {"w_me_small.tik", "Granted w_me_small.tik / Sanity 50 / Will 40", 50.0f, 40.0f},
        {"beaker02.tik", "Granted Drink Me potion", 40.0f, 30.0f},
        {"w_turtleshell.tik", "Granted Turtle Shell", 40.0f, 30.0f},
        {"w_ragebox.tik", "Activated Rage Box", 40.0f, 30.0f},
        {"star.tik", "error: Item file not found: star.tik. Type itemlist.", 40.0f, 30.0f},
        {"zurod.tik",
         "error: That model is not a supported Zurod inventory item. Type itemlist for usable filenames.", 40.0f,
         30.0f},
    };
    for (const Case& c : cases) {
        Stats stats = alive_stats();
        EXPECT_EQ(text(give_item(c.item, pack, pickups, stats)), c.reply) << c.item;
        EXPECT_EQ(stats.sanity, c.sanity) << c.item;
        EXPECT_EQ(stats.will, c.will) << c.item;
    }
}

TEST(GiveItem, WhatEachGrantChanges) {
    const AssetPack pack = pack_with({"models/beaker02.tik", "models/w_ragebox.tik", "models/w_turtleshell.tik"});
    Stats stats = alive_stats();
    stats.selected = 4;  // not owned
    ASSERT_TRUE(give_item("all", pack, {}, stats));
    EXPECT_EQ(stats.owned, (std::array<std::uint8_t, TOY_COUNT>{1, 1, 1, 1, 1, 1, 3, 1, 1, 1}));
    EXPECT_EQ(stats.selected, 0u);
    EXPECT_TRUE(stats.turtle_air);

    Stats armed = alive_stats();
    armed.owned[5] = 1;
    armed.selected = 5;
    ASSERT_TRUE(give_item("weapons", pack, {}, armed));
    EXPECT_EQ(armed.selected, 5u);
    EXPECT_FALSE(armed.turtle_air);

    ASSERT_TRUE(give_item("beaker02.tik", pack, {}, armed));
    EXPECT_TRUE(armed.school_items.potion);
    EXPECT_FALSE(armed.school_items.jumbogrow);

    ASSERT_TRUE(give_item("w_ragebox.tik", pack, {}, armed));
    EXPECT_EQ(armed.powers.rage, 42.0f);
    const Result<std::string> again = give_item("w_ragebox.tik", pack, {}, armed);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message(), "A power-up is already active; wait for it to expire.");
}

TEST(GiveItem, NothingWhileSanityIsZero) {
    const AssetPack pack = pack_with({});
    Stats stats = alive_stats();
    stats.sanity = 0.0f;
    const Stats before = stats;
    const Result<std::string> r = give_item("all", pack, {}, stats);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Set health above zero or retry before giving items.");
    EXPECT_EQ(stats, before);
}

TEST(GiveItem, ItemListNamesWhatThePackHoldsInOrder) {
    EXPECT_TRUE(list_give_items(pack_with({"models/zurod.tik"})).empty());
    const AssetPack pack =
        pack_with({"models/tart.tik", "models/w_watch.tik", "models/p_h1.tik", "models/w_knife.tik", "w_cards.tik"});
    EXPECT_EQ(list_give_items(pack), (std::vector<std::string>{"w_knife.tik", "w_watch.tik", "p_h1.tik", "tart.tik"}));
}

}  // namespace
}  // namespace orr
