#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "viewer/notices.hpp"

namespace orr {
namespace {

struct DurationCase {
    std::string text;
    float seconds;
};

TEST(Notices, DurationGrowsWithTheCharacterCountBetweenItsBounds) {
    const DurationCase cases[] = {
        {"", 3.5f},
        {std::string(28, 'a'), 3.5f},
        {std::string(29, 'a'), 3.515f},
        {"Controller disconnected / reconnect or use keyboard and mouse", 4.635f},
        {std::string(100, 'a'), 6.0f},
        {std::string(157, 'a'), 7.995f},
        {std::string(158, 'a'), 8.0f},
        {std::string(500, 'a'), 8.0f},
    };
    for (const DurationCase& c : cases) {
        HudAssets hud;
        show_notice(hud, c.text);
        EXPECT_FLOAT_EQ(hud.notice.remaining, c.seconds) << c.text.size() << " bytes";
    }
}

TEST(Notices, CharactersAreScalarValuesNotBytes) {
    EXPECT_EQ(notice_character_count("\xC2\xAC"), 1u);                    // ¬
    EXPECT_EQ(notice_character_count("caf\xC3\xA9"), 4u);                // café
    EXPECT_EQ(notice_character_count("\xE2\x82\xAC\xF0\x9F\x98\x80"), 2u);  // euro sign, emoji
    HudAssets hud;
    // 29 accented letters: 58 bytes, still 3.515 s.
    std::string accented;
    for (int i = 0; i < 29; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(show_notice(hud, accented), 29u);
    EXPECT_FLOAT_EQ(hud.notice.remaining, 3.515f);
}

TEST(Notices, ANewNoticeReplacesTheOldOneWithItsOwnTime) {
    HudAssets hud;
    show_notice(hud, std::string(150, 'x'));
    count_down_notice(hud.notice, 0.05f);
    show_notice(hud, "Checkpoint saved");
    EXPECT_EQ(hud.notice.text, "Checkpoint saved");
    EXPECT_EQ(hud.notice.remaining, 3.5f);
    // The same text again restarts its full time.
    count_down_notice(hud.notice, 0.05f);
    show_notice(hud, "Checkpoint saved");
    EXPECT_EQ(hud.notice.remaining, 3.5f);
}

TEST(Notices, CountDownAtTheFrameCapLastsSeventyOneSteps) {
    HudAssets hud;
    show_notice(hud, "Checkpoint saved");
    int visible_steps = 0;
    for (int step = 1; step <= 80; ++step) {
        count_down_notice(hud.notice, 0.05f);
        if (!notice_visible(hud.notice)) break;
        visible_steps = step;
    }
    EXPECT_EQ(visible_steps, 70);
    EXPECT_EQ(hud.notice.remaining, 0.0f);
    // The text stays; only the time decides visibility.
    EXPECT_EQ(hud.notice.text, "Checkpoint saved");
}

TEST(Notices, CountDownIgnoresNonPositiveFrameTimesAndNeverGoesNegative) {
    const float frame_times[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float f : frame_times) {
        Notice notice{"x", 1.0f};
        count_down_notice(notice, f);
        EXPECT_EQ(notice.remaining, 1.0f) << f;
    }
    Notice notice{"x", 0.01f};
    count_down_notice(notice, 0.05f);
    EXPECT_EQ(notice.remaining, 0.0f);
}

TEST(Notices, AnEmptyTextIsTimedButNeverVisible) {
    HudAssets hud;
    show_notice(hud, "");
    EXPECT_EQ(hud.notice.remaining, 3.5f);
    EXPECT_FALSE(notice_visible(hud.notice));
}

}  // namespace
}  // namespace orr
