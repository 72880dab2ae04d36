// The Stats record's text: key order, names, round trips and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/vitals.hpp"
#include "records/stats_json.hpp"

namespace orr {
namespace {

TEST(StatsJson, KeysInOrderAndTheFloorLeftOut) {
    const std::string text = write_stats_json(default_stats());
    EXPECT_EQ(text,
              R"({"difficulty":"Normal","powers":{"rage":0.0,"tea":0.0,"stopped":0.0,"recharge":0.0},"loot":{},)"
              R"("turtle_air":false,"staff_component":false,"scripted_immunity":0.0,"god":false,"notarget":false,)"
              R"("invisible":0.0,"sanity":100.0,"will":100.0,"owned":[1,1,0,0,0,0,0,0,0,0],"selected":0,)"
              R"("regen_delay":0.0,"collected":[],"school_items":{"mushroom":false,"spice":false,"jumbogrow":false,)"
              R"("lollipop":false,"potion":false,"star":false}})");
}

TEST(StatsJson, RoundTrips) {
    std::vector<Stats> cases;
    cases.push_back(default_stats());
    cases.push_back(new_visit_vitals("skool1", std::string("skool1_start2")));
    Stats full = default_stats();
    full.difficulty = Difficulty::Nightmare;
    full.powers = {1.5f, 0.1f, 3.0f, 7.25f};
    full.loot["demo$first"].awarded = {4, 9};
    full.loot["demo$first"].drops.push_back(Drop{4, Vec3(1.0f, -2.5f, 3.0f), 2, 9.5f});
    full.loot["demo$return"];
    full.turtle_air = true;
    full.god = true;
    full.scripted_immunity = 0.3f;
    full.invisible = 12.0f;
    full.sanity = 33.3f;
    full.will = 0.1f;
    full.owned = {1, 1, 1, 0, 1, 0, 3, 0, 1, 1};
    full.selected = 6;
    full.collected = {"demo:7", "demo:12", "a:1"};
    cases.push_back(full);
    // The record puts no range on its numbers: a sanity above the live
    // hundred reads back; the saved game's checks own the ranges.
    Stats beyond = default_stats();
    beyond.sanity = 250.0f;
    beyond.will = 0.0f;
    cases.push_back(beyond);
    for (const Stats& stats : cases) {
        const std::string text = write_stats_json(stats);
        Result<Stats> back = read_stats_json(text);
        ASSERT_TRUE(back.has_value()) << back.error().full() << "\n" << text;
        EXPECT_EQ(*back, stats) << text;
        EXPECT_EQ(write_stats_json(*back), text);
    }
    // The pickups taken are written ascending.
    const std::string text = write_stats_json(full);
    EXPECT_NE(text.find(R"("collected":["a:1","demo:12","demo:7"])"), std::string::npos) << text;
}

TEST(StatsJson, RefusedTexts) {
    const std::string good = write_stats_json(default_stats());
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message_part;
    };
    const std::vector<Case> cases = {
        {"not an object", "[]", "expected struct Stats"},
        {"unknown difficulty", replaced(R"("Normal")", R"("Insane")"), "unknown variant `Insane`"},
        {"nine toys", replaced("[1,1,0,0,0,0,0,0,0,0]", "[1,1,0,0,0,0,0,0,0]"), "invalid length 9"},
        {"a toy count beyond a byte", replaced("[1,1,0,0,0,0,0,0,0,0]", "[1,256,0,0,0,0,0,0,0,0]"), "u8"},
        {"missing key", replaced(R"("god":false,)", ""), "missing field `god`"},
        {"powers as a list", replaced(R"({"rage":0.0,"tea":0.0,"stopped":0.0,"recharge":0.0})", "[]"),
         "struct Powers"},
        {"items as text", replaced(R"({"mushroom":false,"spice":false,"jumbogrow":false,"lollipop":false,"potion":false,"star":false})",
                                   R"("none")"),
         "struct Items"},
        {"a drop without its fields", replaced(R"("loot":{})", R"("loot":{"v":{"awarded":[],"drops":[{}]}})"),
         "missing field `id`"},
    };
    for (const Case& c : cases) {
        Result<Stats> read = read_stats_json(c.text);
        ASSERT_FALSE(read.has_value()) << c.what;
        EXPECT_NE(read.error().full().find(c.message_part), std::string::npos) << c.what << ": " << read.error().full();
    }
}

}  // namespace
}  // namespace orr
