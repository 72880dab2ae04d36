// The campaign bookkeeping of visit changes: leaving stores and completes,
// coming back finds the level as it was left, the other entrance does not.
#include <gtest/gtest.h>

#include "save/campaign_visit.hpp"
#include "save_fixture.hpp"

namespace orr::save {
namespace {

using testing::minimal_level;

TEST(CampaignVisit, LeavingAndComingBack) {
    Campaign campaign;
    Level first = minimal_level("fortress1");
    first.environment_clock = 12.5f;
    store_departing_level(campaign, first);
    EXPECT_TRUE(campaign.completed.contains("fortress1$first"));
    // The other entrance is another visit: built fresh the first time.
    EXPECT_FALSE(arrival_level(campaign, "fortress1", std::string("fortress1_start2")));
    const std::optional<Level> again = arrival_level(campaign, "fortress1", std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->environment_clock, 12.5f);
    // Leaving again replaces the older state.
    first.environment_clock = 20.0f;
    store_departing_level(campaign, first);
    EXPECT_EQ(campaign.levels.size(), 1u);
    EXPECT_EQ(arrival_level(campaign, "fortress1", std::string("elsewhere"))->environment_clock, 20.0f);
}

TEST(CampaignVisit, VisitStartLoadout) {
    Stats stats;
    stats.owned = {};
    note_visit_start(stats, "centipede2", std::nullopt, false);
    EXPECT_EQ(stats.owned[6], 2);
    Stats kept;
    kept.owned = {};
    note_visit_start(kept, "utemple", std::nullopt, true);
    EXPECT_TRUE(kept.turtle_air);
    EXPECT_EQ(kept.owned, (std::array<std::uint8_t, 10>{}));
}

}  // namespace
}  // namespace orr::save
