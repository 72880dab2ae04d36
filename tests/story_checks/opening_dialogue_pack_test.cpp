// The whole mode on the generated story pack, and on the demo pack, which
// has no pandemonium.
#include <gtest/gtest.h>

#include "assets/asset_pack.hpp"
#include "story_checks/opening_dialogue_check.hpp"

namespace orr {
namespace {

AssetPack open_folder(const std::filesystem::path& folder) {
    auto archives = list_pack_archives(folder);
    EXPECT_TRUE(archives) << archives.error().full();
    auto pack = open_asset_pack(folder, *archives);
    EXPECT_TRUE(pack) << pack.error().full();
    return std::move(*pack);
}

std::size_t count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(OpeningDialoguePack, EveryConversationPassesAtEachRate) {
    AssetPack pack = open_folder(std::filesystem::path(ORR_FIXTURE_DATA) / "story");
    testing::internal::CaptureStdout();
    const Result<void> result = run_opening_dialogue_check(pack);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(result) << result.error().full();
    EXPECT_EQ(count(out, "PASS opening dialogue "), (8u + 4u) * 3u);
    EXPECT_EQ(count(out, "PASS opening dialogue gvillage/entry at 144 Hz: 6 unique lines"), 1u);
    EXPECT_EQ(count(out, "PASS opening dialogue pandemonium/Pand_End_Ship at 30 Hz: 4 unique lines"), 1u);
}

TEST(OpeningDialoguePack, AMissingHubMapEndsTheCheck) {
    AssetPack pack = open_folder(ORR_DEMO_DATA);
    testing::internal::CaptureStdout();
    const Result<void> result = run_opening_dialogue_check(pack);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().full().find("pandemonium"), std::string::npos) << result.error().full();
}

}  // namespace
}  // namespace orr
