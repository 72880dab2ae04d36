// The demo pack's village story: every source of the hub table for the map
// finds its function with the call count the table says, every line its
// subtitle and voice.
#include <gtest/gtest.h>

#include "assets/asset_pack.hpp"
#include "story/story_loader.hpp"

namespace orr::story {
namespace {

TEST(DemoPackStory, EveryVillageSourceGivesItsLines) {
    auto archives = list_pack_archives(ORR_DEMO_DATA);
    ASSERT_TRUE(archives) << archives.error().full();
    auto pack = open_asset_pack(ORR_DEMO_DATA, *archives);
    ASSERT_TRUE(pack) << pack.error().full();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const StoryRuntime story = load_story_script("gvillage", *pack);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(out, "Story gvillage: 8 conversations, 29 voiced lines\n");
    ASSERT_TRUE(story.conversations.contains("entry"));
    const Dialogue& entry = story.conversations.at("entry");
    ASSERT_EQ(entry.lines.size(), 6u);
    EXPECT_EQ(entry.lines[0].voice, "sound/character/zurod/gv_arrive.wav");
    EXPECT_EQ(entry.lines[0].duration, 1.0f);
    EXPECT_EQ(entry.lines[1].speaker, "elder");
    EXPECT_EQ(entry.lines[1].headwatch, (HeadWatchMap{{"elder", "zurod"}, {"zurod", "elder"}}));
    // The validated (plain) source closes the second torch keeper's conversation.
    const Dialogue& torch2 = story.conversations.at("Torchgnome2_Dialog");
    ASSERT_EQ(torch2.lines.size(), 5u);
    EXPECT_EQ(torch2.lines[4].voice, "sound/character/cheshire_cat/gv_essence.wav");
}

}  // namespace
}  // namespace orr::story
