// The campaign table: visit keys, positions, baseline loadouts and the
// bookkeeping of a visit's start.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "campaign/campaign_table.hpp"

namespace orr {
namespace {

std::optional<std::string> at(const char* entrance) {
    return entrance ? std::optional<std::string>(entrance) : std::nullopt;
}

TEST(CampaignTable, VisitKeys) {
    struct Case {
        const char* map;
        const char* entrance;
        const char* key;
    };
    const Case cases[] = {
        {"fortress1", "fortress1_start2", "fortress1$return"},
        {"fortress1", nullptr, "fortress1$first"},
        {"fortress1", "elsewhere", "fortress1$first"},
        {"wchess1", "fortress1_start2", "wchess1$first"},
        {"wforest", "wforest_start2", "wforest$return"},
        {"nosuch", "x", "nosuch$first"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_visit_key(c.map, at(c.entrance)), c.key) << c.map;
}

TEST(CampaignTable, VisitListAndPositions) {
    ASSERT_EQ(campaign_visit_list().size(), 39u);
    EXPECT_EQ(campaign_visit_list()[4], "fortress1$return");
    EXPECT_EQ(campaign_visit_list()[5], "skool1$first");
    EXPECT_EQ(campaign_visit_key("wforest", at("wforest_start2")), std::optional<std::size_t>(27));
    EXPECT_EQ(campaign_visit_key("wforest", std::nullopt), std::optional<std::size_t>(18));
    EXPECT_EQ(campaign_visit_key("nosuch", std::nullopt), std::nullopt);
    EXPECT_EQ(campaign_visit_name(38), "qlair$first");
    EXPECT_EQ(campaign_visit_name(std::nullopt), "");
    EXPECT_EQ(campaign_start_spot("skool1"), std::optional<std::string_view>("skool1_start2"));
    EXPECT_EQ(campaign_start_spot("gvillage"), std::nullopt);
}

TEST(CampaignTable, BaselineLoadouts) {
    struct Case {
        const char* map;
        const char* entrance;
        ToyFlags owned;
    };
    const Case cases[] = {
        {"gvillage", nullptr, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"centipede2", nullptr, {1, 1, 1, 1, 1, 0, 2, 0, 0, 0}},
        {"centipede1", nullptr, {1, 1, 1, 1, 1, 0, 1, 0, 0, 0}},
        {"wforest", "wforest_start2", {1, 1, 1, 1, 1, 1, 3, 1, 0, 1}},
        {"hedge1", nullptr, {1, 1, 1, 1, 1, 1, 3, 1, 1, 1}},
        // An entrance that no row names falls back to the map's first row.
        {"wforest", "elsewhere", {1, 1, 1, 1, 1, 0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<ToyFlags> flags = campaign_row_flags(c.map, at(c.entrance));
        ASSERT_TRUE(flags) << c.map;
        EXPECT_EQ(*flags, c.owned) << c.map;
    }
    EXPECT_EQ(campaign_row_flags("nosuch", std::nullopt), std::nullopt);
}

TEST(CampaignTable, AfterThePool) {
    EXPECT_FALSE(is_late_campaign_row("potears3", std::nullopt));
    EXPECT_TRUE(is_late_campaign_row("utemple", std::nullopt));
    EXPECT_TRUE(is_late_campaign_row("wforest", std::nullopt));
    EXPECT_FALSE(is_late_campaign_row("fortress1", at("fortress1_start2")));
    EXPECT_FALSE(is_late_campaign_row("nosuch", std::nullopt));
}

TEST(CampaignTable, NoteVisitRaisesNeverLowers) {
    bool turtle = false;
    ToyFlags owned{0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    note_campaign_level_visit(turtle, owned, "centipede1", std::nullopt);
    EXPECT_FALSE(turtle);
    EXPECT_EQ(owned, (ToyFlags{1, 1, 1, 1, 1, 0, 3, 0, 0, 0}));

    ToyFlags none{};
    note_campaign_level_visit(turtle, none, "nosuch", std::nullopt);
    EXPECT_EQ(none, ToyFlags{});
    note_campaign_level_visit(turtle, none, "utemple", std::nullopt);
    EXPECT_TRUE(turtle);
}

}  // namespace
}  // namespace orr
