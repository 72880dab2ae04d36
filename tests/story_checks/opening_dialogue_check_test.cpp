#include "story_checks/opening_dialogue_check.hpp"

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>
#include <vector>

namespace orr {
namespace {

story::StoryRuntime runtime(std::vector<std::pair<std::string, float>> lines) {
    story::StoryRuntime story;
    story.map = "testmap";
    story::Dialogue d{"talk", {}, false};
    for (const auto& [voice, duration] : lines) {
        story::DialogueLine line;
        line.voice = voice;
        line.duration = duration;
        d.lines.push_back(line);
    }
    story.conversations.emplace("talk", d);
    return story;
}

struct Checked {
    Result<void> result;
    std::string out;
};

Checked check(story::StoryRuntime& story, std::size_t expected, int rate) {
    testing::internal::CaptureStdout();
    Result<void> result = check_opening_conversation(story, "testmap", "talk", expected, rate, {});
    return {std::move(result), testing::internal::GetCapturedStdout()};
}

TEST(OpeningDialogueCheck, APlayingConversationPassesAtEveryRate) {
    for (const int rate : OPENING_DIALOGUE_RATES) {
        story::StoryRuntime story = runtime({{"sound/character/zurod/a.wav", 1.2f}, {"sound/character/zurod/b.wav", 1.0f}});
        const Checked c = check(story, 2, rate);
        ASSERT_TRUE(c.result) << rate << ": " << c.result.error().full();
        EXPECT_EQ(c.out, fmt::format("Story completed: talk\nPASS opening dialogue testmap/talk at {} Hz: 2 unique lines, "
                                     "one completion, pause/restore/recontact\n",
                                     rate));
    }
}

TEST(OpeningDialogueCheck, FailuresNameTheirCause) {
    struct Case {
        std::vector<std::pair<std::string, float>> lines;
        std::size_t expected;
        std::string message;
    };
    const std::vector<Case> cases = {
        // Over within its first second (0.5 + 0.35): the pause test never ran.
        {{{"sound/character/zurod/a.wav", 0.5f}}, 1, "testmap/talk: 1 starts, expected 1"},
        {{{"sound/character/zurod/a.wav", 1.0f}, {"sound/character/zurod/a.wav", 1.0f}}, 2,
         "Repeated recording in testmap/talk"},
        {{{"sound/character/zurod/a.wav", 1.0f}, {"sound/character/zurod/b.wav", 1.0f}}, 3,
         "testmap/talk: 2 starts, expected 3"},
    };
    for (const Case& c : cases) {
        story::StoryRuntime story = runtime(c.lines);
        const Checked checked = check(story, c.expected, 60);
        ASSERT_FALSE(checked.result) << c.message;
        EXPECT_EQ(checked.result.error().message(), c.message);
    }
    story::StoryRuntime story = runtime({{"sound/character/zurod/a.wav", 1.0f}});
    const Checked missing = [&] {
        testing::internal::CaptureStdout();
        Result<void> r = check_opening_conversation(story, "testmap", "absent", 1, 60, {});
        return Checked{std::move(r), testing::internal::GetCapturedStdout()};
    }();
    ASSERT_FALSE(missing.result);
    EXPECT_EQ(missing.result.error().message(), "Missing testmap/absent");
}

TEST(OpeningDialogueCheck, ACompletedConversationCannotBeRestarted) {
    story::StoryRuntime story = runtime({{"sound/character/zurod/a.wav", 1.2f}});
    ASSERT_TRUE(check(story, 1, 60).result);
    // Once more: the request is accepted but nothing plays, so no line starts.
    const Checked again = check(story, 1, 60);
    ASSERT_FALSE(again.result);
    EXPECT_EQ(again.result.error().message(), "testmap/talk: 0 starts, expected 1");
}

}  // namespace
}  // namespace orr
