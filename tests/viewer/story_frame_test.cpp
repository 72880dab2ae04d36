// The village's arrival conversation through the session: it loads with the
// map, plays line after line in the dialogue box, skips on Interact, waits
// while paused, and still shows every subtitle without its voices.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "fixturepack/bytes.hpp"
#include "viewer/session_fixture.hpp"

namespace orr::test {
namespace {

namespace keys = platform::keys;

// The demo pack, optionally without the characters' voices.
class VillageStory : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        options.map = "gvillage";
    }
    Result<std::vector<fixturepack::BuiltArchive>> pack_archives() override {
        const std::string manifest = TRY(fixturepack::read_text_file(std::filesystem::path(ORR_FIXTURE_ROOT) / "packs/demo.manifest"));
        std::istringstream lines(manifest);
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (without_voices && line.starts_with("sound sound/character/") && !line.contains("footstep") &&
                !line.contains("jump"))
                continue;
            kept += line + "\n";
        }
        return fixturepack::build_pack(kept, "demo manifest", ORR_FIXTURE_ROOT);
    }
    bool without_voices = false;

    // The (line, subtitle) pairs of "entry" seen at frame ends, in order.
    std::vector<std::pair<std::uint32_t, std::string>> shown;
    void watch_lines() {
        on_frame_end = [this](const ViewerState& s) {
            if (!s.story.current || s.story.current->name != "entry") return;
            const auto& line = s.story.current->lines[s.story.line];
            if (shown.empty() || shown.back().first != s.story.line) shown.emplace_back(s.story.line, line.subtitle);
        };
    }
};

TEST_F(VillageStory, TheArrivalConversationPlaysToTheEnd) {
    options.frames = 560;  // six lines of 1 s and their pauses: 8.1 s at 60 frames a second
    watch_lines();
    ASSERT_TRUE(run(600)) << out;
    EXPECT_NE(out.find("Story gvillage: 8 conversations, 29 voiced lines\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Story completed: entry\n"), std::string::npos) << out;
    ASSERT_EQ(shown.size(), 6u);
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(shown[i].first, i);
        EXPECT_FALSE(shown[i].second.empty());
    }
}

TEST_F(VillageStory, InteractEndsTheStartedLine) {
    options.frames = 40;
    watch_lines();
    for (std::uint64_t frame : {10u, 20u}) {
        scripted[frame] = {platform::KeyDown{'E'}};
        scripted[frame + 1] = {platform::KeyUp{'E'}};
    }
    ASSERT_TRUE(run(100)) << out;
    ASSERT_EQ(shown.size(), 3u);  // two presses, two lines on
    EXPECT_EQ(shown[2].first, 2u);
}

TEST_F(VillageStory, NoStoryTimePassesWhilePaused) {
    options.frames = 200;
    scripted[2] = {platform::KeyDown{'P'}, platform::KeyUp{'P'}};
    float elapsed = -1.0f;
    on_frame_end = [&](const ViewerState& s) {
        if (s.story.current) elapsed = s.story.elapsed;
    };
    ASSERT_TRUE(run(300)) << out;
    EXPECT_LT(elapsed, 0.1f);
    EXPECT_EQ(out.find("Story completed"), std::string::npos);
}

class VillageStoryWithoutVoices : public VillageStory {
protected:
    void SetUp() override {
        without_voices = true;
        VillageStory::SetUp();
    }
};

TEST_F(VillageStoryWithoutVoices, EverySubtitleStillShows) {
    options.frames = 2000;  // estimated from the words: at least 3 s a line
    watch_lines();
    ::testing::internal::CaptureStderr();
    const Result<void> ran = run(2100);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ran) << out;
    EXPECT_NE(err.find("Voice unavailable sound/character/zurod/gv_arrive.wav: "), std::string::npos) << err;
    EXPECT_NE(out.find("Story completed: entry\n"), std::string::npos) << out;
    ASSERT_EQ(shown.size(), 6u);
    for (const auto& [line, subtitle] : shown) EXPECT_FALSE(subtitle.empty()) << line;
}

}  // namespace
}  // namespace orr::test
