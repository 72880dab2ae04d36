// The display titles of the campaign's maps.
#include <gtest/gtest.h>

#include <string_view>

#include "level/map_titles.hpp"

namespace orr {
namespace {

TEST(MapTitles, CampaignMapsHaveTheirTitlesAndOthersTheirNames) {
    struct Case {
        std::string_view map;
        std::string_view title;
    };
    const Case cases[] = {
        {"gvillage", "Dementia - opening village"},
        {"potears1", "Pool of Tears"},
        {"skool2", "Skool's Out"},
        {"keep", "Dozuza Dire"},
        {"qlair", "Heart of Darkness - finale"},
        {"Keep", "Keep"},  // compared exactly
        {"keep ", "keep "},
        {"demo", "demo"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(map_display_title(c.map), c.title) << c.map;
}

}  // namespace
}  // namespace orr
