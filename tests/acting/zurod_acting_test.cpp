#include "acting/zurod_acting.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

story::StoryRuntime playing(std::vector<std::pair<std::string, std::string>> lines, std::uint32_t current) {
    story::StoryRuntime story;
    story::Dialogue d{"talk", {}, false};
    for (const auto& [speaker, voice] : lines) {
        story::DialogueLine line;
        line.speaker = speaker;
        line.voice = voice;
        d.lines.push_back(line);
    }
    story.current = d;
    story.line = current;
    return story;
}

TEST(ZurodTalkClip, AHashOfTheVoicePathPicksTheClip) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> lines;
        std::uint32_t line;
        std::optional<std::string> clip;
    };
    // "ab": 97 x 31 + 98 = 3105; 3105 mod 4 = 1, mod 3 = 0.
    const std::vector<Case> cases = {
        {{{"zurod", "ab"}}, 0, "talk_02"},
        {{{"player", "ab"}}, 0, "talk_02"},
        {{{"fakeplayer", "ab"}, {"village_gnome", "x"}}, 0, "talk_gnomes_01"},
        {{{"zurod", "ab"}, {"elder", "x"}}, 1, std::nullopt},
        {{{"queen", "ab"}}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        ZurodActing acting{"old"};
        zurod_talk_clip(acting, playing(c.lines, c.line));
        EXPECT_EQ(acting.talk_clip, c.clip);
    }
    ZurodActing idle{"old"};
    zurod_talk_clip(idle, story::StoryRuntime{});
    EXPECT_FALSE(idle.talk_clip);
}

}  // namespace
}  // namespace orr
