// The story test pack's faulty sources: each map's story loads what its good
// sources give and reports every faulty source with its own message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/asset_pack.hpp"
#include "story/story_loader.hpp"

namespace orr::story {
namespace {

TEST(StoryPackFaults, EachFaultySourceReportsItsMessageAndTheRestLoads) {
    const std::string folder = std::string(ORR_FIXTURE_DATA) + "/story";
    auto archives = list_pack_archives(folder);
    ASSERT_TRUE(archives) << archives.error().full();
    auto pack = open_asset_pack(folder, *archives);
    ASSERT_TRUE(pack) << pack.error().full();
    struct Case {
        std::string map;
        std::string summary;
        std::vector<std::string> reports;  // the error output's lines, in order (a missing script: the read error)
    };
    const std::vector<Case> cases = {
        {"potears3", "Story potears3: 0 conversations, 0 voiced lines\n",
         {"Dialogue unavailable potears3/potears3_dialog: Story script too large",
          "Dialogue unavailable potears3/potears3_end_dialog: Story script too large"}},
        {"potears1", "Story potears1: 0 conversations, 0 voiced lines\n",
         {"Dialogue unavailable potears1/Tears1_Turtle_Cinema1: Unclosed story comment"}},
        {"skool1", "Story skool1: 0 conversations, 0 voiced lines\n",
         {"Dialogue unavailable skool1/Cat_Orrimond_Dialog: Unclosed story literal",
          "Dialogue unavailable skool1/mallet_cat: Asset not found: maps/skool1.scr",
          "Dialogue unavailable skool1/Theatre_Cinematic: Unclosed story literal",
          "Dialogue unavailable skool1/shelf_cinematic: Unclosed story literal",
          "Dialogue unavailable skool1/book_cinematic: Unclosed story literal",
          "Dialogue unavailable skool1/Book_Ingredients_Exit: Unclosed story literal"}},
        {"fortress1", "Story fortress1: 0 conversations, 0 voiced lines\n",
         {"Dialogue unavailable fortress1/Fortress1_Start: Missing dialogue function Fortress1_Cinematic_Airship_Talk",
          "Dialogue unavailable fortress1/Fortress1_Start: Headwatch/dialogue count differs",
          "Dialogue unavailable fortress1/push_cat_trigger: Unclosed dialogue function",
          "Dialogue unavailable fortress1/skool_cat: No matching subtitle"}},
        {"skool2", "Story skool2: 2 conversations, 2 voiced lines\n",
         {"Dialogue unavailable skool2/trigger_cat_rage: Conditional dialogue needs an explicit owner gate: "
          "trigger_cat_rage",
          "Dialogue unavailable skool2/Old_Gnome_SpiceDrops: Asset not found: maps/cinematics/skool2_cinematics.scr",
          "Dialogue unavailable skool2/Skool2_LastGnome_Cinema: Asset not found: maps/cinematics/skool2_cinematics.scr",
          "Dialogue unavailable skool2/Old_Gnome_Mushroom: Asset not found: maps/cinematics/skool2_cinematics.scr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const StoryRuntime story = load_story_script(c.map, *pack);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, c.summary);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < err.size();) {
            const std::size_t end = err.find('\n', at);
            lines.push_back(err.substr(at, end - at));
            at = end == std::string::npos ? err.size() : end + 1;
        }
        ASSERT_EQ(lines.size(), c.reports.size()) << err;
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], c.reports[i]);
    }
}

}  // namespace
}  // namespace orr::story
