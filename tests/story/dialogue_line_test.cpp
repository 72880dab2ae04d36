#include "story/dialogue_line.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orr::story {
namespace {

TEST(VoiceFolders, EachVoiceFindsItsRow) {
    struct Case {
        std::string voice;
        std::string id;  // empty: no row
    };
    const std::vector<Case> cases = {
        {"sound/character/zurod/a.wav", "zurod"},
        {"sound/character/gnome/elder/a.wav", "elder"},
        {"sound/character/gnome/torch/a.wav", "village"},
        {"sound/character/gnome/a.wav", ""},
        {"sound/character/queen/a.wav", "queen"},
        {"sound/character/Zurod/a.wav", ""},
        {"sound/character/zurodx/a.wav", ""},
    };
    for (const Case& c : cases) {
        const VoiceFolder* row = voice_folder(c.voice);
        EXPECT_EQ(row ? std::string(row->id) : std::string(), c.id) << c.voice;
    }
    ASSERT_EQ(VOICE_FOLDERS.size(), 18u);
    EXPECT_EQ(voice_folder("sound/character/tweedle/x.wav")->models.size(), 2u);
    EXPECT_EQ(voice_folder("sound/character/chess_piece/x.wav")->display_name, "Chess King");
}

TEST(NormalizeSpeaker, PlayerNamesFollowTheVoice) {
    struct Case {
        std::string speaker;
        std::string voice;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"zurod", "sound/character/duchess/a.wav", "zurod"},
        {"player", "sound/character/duchess/a.wav", "zurod"},
        {"queen", "sound/character/zurod/a.wav", "zurod"},
        {"queen", "sound/character/queen/a.wav", "queen"},
        {"fakeplayer", "sound/character/cheshire_cat/a.wav", "book_cat"},
        {"fakeplayer", "sound/character/gryphon/a.wav", "gryphon_actor1"},
        {"fakeplayer", "sound/character/duchess/a.wav", "zurod"},
        {"fakeplayer", "sound/character/nobody/a.wav", "zurod"},
        {"Zurod", "sound/character/zurod/a.wav", "Zurod"},
        {"", "sound/character/zurod/a.wav", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalize_speaker(c.speaker, c.voice), c.stored) << c.speaker << " " << c.voice;
}

TEST(SpeakersMatch, PlayerNamesMatchEachOther) {
    struct Case {
        std::string a, b;
        bool match;
    };
    const std::vector<Case> cases = {
        {"zurod", "fakeplayer", true}, {"player", "zurod", true}, {"fakeplayer", "player", true},
        {"gnome", "gnome", true},      {"gnome", "zurod", false}, {"Zurod", "zurod", false},
    };
    for (const Case& c : cases) EXPECT_EQ(speakers_match(c.a, c.b), c.match) << c.a << " " << c.b;
}

TEST(MouthValue, InterpolatesBetweenSamplesWithinTheDuration) {
    const LipTrack mouth{0.15f, {0, 100, 200}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float seconds;
        float value;
    };
    const std::vector<Case> cases = {
        {0.0f, 0.0f},
        {0.075f, (100.0f + 100.0f * (20.0f * 0.075f - 1.0f)) / 255.0f},
        {0.125f, (200.0f - 200.0f * (20.0f * 0.125f - 2.0f)) / 255.0f},
        {0.15f, 0.0f},
        {0.2f, 0.0f},
        {-0.01f, 0.0f},
        {nan, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(mouth_value(mouth, c.seconds), c.value) << c.seconds;
    EXPECT_NEAR(mouth_value(mouth, 0.075f), 150.0f / 255.0f, 1e-5f);
    EXPECT_NEAR(mouth_value(mouth, 0.125f), 100.0f / 255.0f, 1e-5f);
    EXPECT_EQ(mouth_value(LipTrack{1.0f, {}}, 0.5f), 0.0f);
}

}  // namespace
}  // namespace orr::story
