#include <gtest/gtest.h>

#include <vector>

#include "viewer/status_texts.hpp"

namespace orr {
namespace {

TEST(StatusTexts, TalkPrompt) {
    EXPECT_EQ(talk_prompt_text({TalkState::Heard, "Elder Gnome"}), "E  Talk again to Elder Gnome");
    EXPECT_EQ(talk_prompt_text({TalkState::NotHeard, "Elder Gnome"}), "E  Talk to Elder Gnome");
}

bool always_clear(Vec3, Vec3) { return true; }

struct RefusalCase {
    const char* name;
    float sanity;
    float will;
    std::vector<MapPickup> pickups;
    std::vector<Vec3> loot;
    Vec3 feet;
    std::optional<std::string> text;
};

TEST(StatusTexts, PickupRefusalNeedsAFullGaugeReachAndSight) {
    const Vec3 origin(0.0f);
    const std::vector<RefusalCase> cases = {
        {"will full, 31 to the side", 50, 100, {{"m:1", 1, Vec3(31, 0, 0)}}, {}, origin, "Will full"},
        {"will full, 32 to the side", 50, 100, {{"m:1", 1, Vec3(32, 0, 0)}}, {}, origin, std::nullopt},
        {"will not full", 100, 99, {{"m:1", 1, Vec3(0)}}, {}, origin, std::nullopt},
        {"sanity full", 100, 0, {{"m:1", 0, Vec3(0)}}, {}, origin, "Sanity full"},
        {"both needs both", 100, 50, {{"m:1", 2, Vec3(0)}}, {}, origin, std::nullopt},
        {"both full", 100, 100, {{"m:1", 2, Vec3(0)}}, {}, origin, "Sanity and Will full"},
        {"other kinds never refuse", 100, 100, {{"m:1", 7, Vec3(0)}}, {}, origin, std::nullopt},
        {"collected pickups are skipped", 100, 100, {{"m:taken", 0, Vec3(0)}}, {}, origin, std::nullopt},
        {"above the player's reach", 100, 100, {{"m:1", 0, Vec3(0, 0, 57)}}, {}, origin, std::nullopt},
        {"just touching from below", 100, 100, {{"m:1", 0, Vec3(0, 0, -64)}}, {}, origin, "Sanity full"},
        {"loot of this visit", 100, 100, {}, {Vec3(10, 10, 0)}, origin, "Sanity and Will full"},
        {"first candidate that counts wins", 100, 100,
         {{"m:1", 1, Vec3(100, 0, 0)}, {"m:2", 0, Vec3(5, 0, 0)}}, {}, origin, "Sanity full"},
    };
    for (const RefusalCase& c : cases) {
        Stats stats;
        stats.sanity = c.sanity;
        stats.will = c.will;
        stats.collected.insert("m:taken");
        for (Vec3 origin : c.loot) stats.loot["map$first"].drops.push_back(Drop{1, origin, 0, 40.0f});
        stats.loot["map$return"].drops.push_back(Drop{2, Vec3(0), 0, 40.0f});
        EXPECT_EQ(pickup_refusal_text(c.pickups, stats, "map$first", c.feet, always_clear), c.text) << c.name;
    }
}

TEST(StatusTexts, PickupRefusalTriesThreeHeightsBeforeGivingUp) {
    Stats stats;
    const std::vector<MapPickup> pickup{{"m:1", 0, Vec3(20, 0, 0)}};
    std::vector<float> heights;
    auto wall = [&](Vec3 from, Vec3 to) {
        EXPECT_EQ(from.z, to.z);
        heights.push_back(from.z);
        return false;
    };
    EXPECT_EQ(pickup_refusal_text(pickup, stats, "map$first", Vec3(0), wall), std::nullopt);
    // The overlap is 0..56.
    EXPECT_EQ(heights, (std::vector<float>{28.0f, 5.6f, 0.9f * 56.0f}));
    int calls = 0;
    auto low_gap = [&](Vec3, Vec3) { return ++calls == 2; };
    EXPECT_EQ(pickup_refusal_text(pickup, stats, "map$first", Vec3(0), low_gap), "Sanity full");
}

TEST(StatusTexts, SchoolObjective) {
    struct Case {
        SchoolProgress school;
        std::string text;
    };
    SchoolProgress books{std::nullopt, true, true, false, {true, false, true, true}};
    SchoolProgress all_awake{std::nullopt, true, true, false, {true, true, true, true}};
    const std::vector<Case> cases = {
        {{ObservatoryLift{0, true, false}}, "Return: climb the library to the star doors. Your Lucky Star opens the lift."},
        {{ObservatoryLift{0, false, false}}, "The observatory needs the Lucky Star from the Elder Gnome."},
        {{ObservatoryLift{3, false, true}}, "Climb to the high walkway above the globe to use the Drink Me potion."},
        {{ObservatoryLift{9, false, false}},
         "The globe opens. Drink the potion and follow the White Rabbit into the Pool of Tears."},
        {{}, "School: follow the corridor left to the theatre."},
        {{std::nullopt, true}, "School: return through the theatre doors to reveal the library passage."},
        {books, "School: wake the four flying books (3/4). Use the lifts to explore each floor."},
        {all_awake, "School: cross the flying-book bridge to the large recipe book."},
        {{std::nullopt, true, true, true}, "School: reach the fallen recipe book on the lowest library floor."},
    };
    for (const Case& c : cases) EXPECT_EQ(school_objective_text(c.school), c.text);
}

TEST(StatusTexts, PandemoniumThread) {
    using T = std::optional<std::string_view>;
    struct Case {
        std::optional<PandemoniumScene> state;
        T thread;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {PandemoniumScene{true, 0, false, 0}, std::nullopt},
        {PandemoniumScene{false, 1, true, 0}, "Elder_Gnome1_Warn_Thread"},
        {PandemoniumScene{false, 2, false, 0}, "zurod_leaveMinecart_Thread"},
        {PandemoniumScene{false, 5, false, 0}, "Pand_End_Ship"},
        {PandemoniumScene{false, 3, true, 0}, "Pand_End_Ship"},
        {PandemoniumScene{false, 3, false, 0}, "Minecart_Thread"},
        {PandemoniumScene{false, PANDEMONIUM_SCENE_NONE, false, 2}, "Minecart_Thread"},
        {PandemoniumScene{false, PANDEMONIUM_SCENE_NONE, false, 4}, std::nullopt},
        {PandemoniumScene{false, PANDEMONIUM_SCENE_NONE, true, 0}, "Pand_End_Ship"},
    };
    for (const Case& c : cases) EXPECT_EQ(pandemonium_scene_thread(c.state), c.thread);
}

}  // namespace
}  // namespace orr
