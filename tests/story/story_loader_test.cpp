#include "story/story_loader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bsp/bsp_builder.hpp"
#include "fixturepack/wav.hpp"
#include "materials/test_pack.hpp"

namespace orr::story {
namespace {

using enum DialogueSourceKind;
using test::bytes_of;
using test::PackEntry;

fixturepack::Bytes wav(std::uint32_t ms, std::uint32_t rate = 8000, std::uint16_t channels = 1) {
    auto bytes = fixturepack::write_wav({.duration_ms = ms, .rate = rate, .channels = channels});
    EXPECT_TRUE(bytes) << bytes.error().full();
    return bytes ? *bytes : fixturepack::Bytes{};
}

const std::string SCRIPT = R"(
void Talk()
{
    $gnome.headwatch($zurod);
    $player.playdialog("sound/character/zurod/short.wav");
    $gnome.playdialog("sound/character/gnome/torch/missing.wav");
}
void PlainShort() { $zurod.playdialog("sound/character/zurod/short.wav"); }
void PlainStranger() { $stranger.playdialog("sound/character/stranger/a.wav"); }
void Long() { $zurod.playdialog("sound/character/zurod/long.wav"); }
void NoSubtitle() { $zurod.playdialog("sound/character/zurod/unsaid.wav"); }
void Stereo() { $fakeplayer.playdialog("sound/character/cheshire_cat/stereo.wav"); }
)";

const std::string SUBTITLES =
    "\"sound/character/zurod/short.wav\"\nShort.\n"
    "\"sound/character/gnome/torch/missing.wav\"\none two three four five six seven eight nine ten eleven twelve "
    "thirteen fourteen fifteen\n"
    "\"sound/character/stranger/a.wav\"\nWho?\n"
    "\"sound/character/zurod/long.wav\"\nLong.\n"
    "\"sound/character/cheshire_cat/stereo.wav\"\nTwo sides.\n";

constexpr std::array<DialogueSource, 10> SOURCES{{
    {"testmap", "talk", "test", "Talk", 2, Unchecked, {}, {}},
    {"testmap", "talk", "test", "Absent", 1, Unchecked, {}, {}},
    {"testmap", "talk", "test", "PlainShort", 1, Plain, {}, {}},
    {"testmap", "stranger", "test", "PlainStranger", 1, Plain, {}, {}},
    {"testmap", "long", "test", "Long", 1, Unchecked, {}, {}},
    {"testmap", "long_plain", "test", "Long", 1, Plain, {}, {}},
    {"testmap", "unsaid", "test", "NoSubtitle", 1, Unchecked, {}, {}},
    {"testmap", "stereo", "test", "Stereo", 1, Plain, {}, {}},
    {"testmap", "elsewhere", "../nowhere", "Talk", 2, Unchecked, {}, {}},
    {"othermap", "other", "test", "Talk", 2, Unchecked, {}, {}},
}};

TEST(LoadStoryScript, BuildsTheMapsConversationsAndReportsEachFailingSource) {
    test::TestPack pack({
        {"maps/cinematics/test.scr", bytes_of(SCRIPT)},
        {"dialog/testmap.tlk", bytes_of(SUBTITLES)},
        {"sound/character/zurod/short.wav", wav(400)},
        {"sound/character/zurod/short.lip", bytes_of("0.4 3 0 100 200")},
        {"sound/character/stranger/a.wav", wav(500)},
        {"sound/character/zurod/long.wav", wav(130'000)},
        {"sound/character/cheshire_cat/stereo.wav", wav(1600, 11025, 2)},
    });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const StoryRuntime story = load_story_script("testmap", pack.pack(), SOURCES, {});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(out, "Story testmap: 3 conversations, 5 voiced lines\n");
    for (const std::string_view expected : {
             "Voice unavailable sound/character/gnome/torch/missing.wav: ",
             "; using subtitles\n",
             "Dialogue unavailable testmap/talk: Missing dialogue function Absent\n",
             "Dialogue unavailable testmap/stranger: Unregistered speaker sound/character/stranger/a.wav\n",
             "Dialogue unavailable testmap/long_plain: Invalid dialogue duration\n",
             "Dialogue unavailable testmap/unsaid: No matching subtitle\n",
             "Dialogue unavailable testmap/elsewhere: ",
         }) {
        EXPECT_NE(err.find(expected), std::string::npos) << expected << " not in:\n" << err;
    }
    EXPECT_EQ(err.find("othermap"), std::string::npos);

    EXPECT_EQ(story.map, "testmap");
    EXPECT_FALSE(story.current.has_value());
    EXPECT_TRUE(story.queue.empty());
    ASSERT_EQ(story.conversations.size(), 3u);

    const Dialogue& talk = story.conversations.at("talk");
    EXPECT_EQ(talk.name, "talk");
    EXPECT_FALSE(talk.repeat);
    ASSERT_EQ(talk.lines.size(), 3u);
    // Unchecked: a 0.4 s voice lasts the one-second minimum; a missing voice
    // lasts its subtitle's 15 words at 2.6 a second.
    EXPECT_EQ(talk.lines[0].speaker, "zurod");
    EXPECT_EQ(talk.lines[0].subtitle, "Short.");
    EXPECT_EQ(talk.lines[0].duration, 1.0f);
    EXPECT_EQ(talk.lines[0].mouth, (LipTrack{0.4f, {0, 100, 200}}));
    EXPECT_EQ(talk.lines[0].headwatch, (HeadWatchMap{{"gnome", "zurod"}}));
    EXPECT_EQ(talk.lines[1].speaker, "gnome");
    EXPECT_FLOAT_EQ(talk.lines[1].duration, 15.0f / 2.6f);
    EXPECT_TRUE(talk.lines[1].mouth.samples.empty());
    // Plain: the voice's own time, no minimum.
    EXPECT_FLOAT_EQ(talk.lines[2].duration, 0.4f);
    EXPECT_TRUE(talk.lines[2].headwatch.empty());

    EXPECT_EQ(story.conversations.at("long").lines.at(0).duration, 120.0f);
    const DialogueLine& stereo = story.conversations.at("stereo").lines.at(0);
    EXPECT_FLOAT_EQ(stereo.duration, 1.6f);
    EXPECT_EQ(stereo.speaker, "book_cat");
}

TEST(LoadStoryScript, AMapWithoutSourcesHasAnEmptyStory) {
    test::TestPack pack(std::vector<PackEntry>{{"maps/cinematics/test.scr", bytes_of(SCRIPT)}});
    testing::internal::CaptureStdout();
    const StoryRuntime story = load_story_script("quiet", pack.pack(), SOURCES, {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Story quiet: 0 conversations, 0 voiced lines\n");
    EXPECT_TRUE(story.conversations.empty());
}

TEST(LoadStoryScript, CatMessagesOfTheSchoolMapAreConversationsOfTheirOwn) {
    const std::string voice = "sound/character/cheshire_cat/hint.wav";
    static constexpr std::array<DialogueSource, 1> SKOOL2{{
        {"skool2", "sound/character/cheshire_cat/hint.wav", "test", "Talk", 2, Unchecked, {}, {}},
    }};
    const auto map = test::minimal_map()
                         .text(14, "{\n\"classname\" \"worldspawn\"\n}\n"
                                   "{\n\"classname\" \"trigger_catmessage\"\n\"target\" \"" + voice + "\"\n}\n"
                                   "{\n\"classname\" \"trigger_catmessage\"\n\"target\" \"sound/character/cheshire_cat/x.wav\"\n}\n"
                                   "{\n\"classname\" \"trigger_catmessage\"\n\"target\" \"hint\"\n}\n")
                         .bytes();
    test::TestPack pack(std::vector<PackEntry>{
        {"maps/cinematics/test.scr", bytes_of(SCRIPT)},
        {"maps/skool2.bsp", map},
        {"dialog/skool2.tlk", bytes_of(SUBTITLES + "\"" + voice + "\"\nA hint.\n")},
    });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const StoryRuntime story = load_story_script("skool2", pack.pack(), SKOOL2, {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Story skool2: 1 conversations, 1 voiced lines\n");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(story.conversations.size(), 1u);
    const Dialogue& hint = story.conversations.at(voice);
    EXPECT_EQ(hint.name, voice);
    ASSERT_EQ(hint.lines.size(), 1u);  // the script's two lines were replaced
    EXPECT_EQ(hint.lines[0].subtitle, "A hint.");
    EXPECT_EQ(hint.lines[0].speaker, "");
    EXPECT_EQ(hint.lines[0].duration, 3.0f);
}

TEST(DialogueSourceLines, TwoWordsWithoutAVoiceLastThreeSeconds) {
    test::TestPack pack(std::vector<PackEntry>{
        {"maps/cinematics/test.scr", bytes_of("void F() { $gnome.playdialog(\"sound/character/gnome/a.wav\"); }")}});
    const SubtitleTable subtitles{{"sound/character/gnome/a.wav", "Two words"}};
    testing::internal::CaptureStderr();
    const auto lines = dialogue_source_lines(pack.pack(), subtitles, {"m", "c", "test", "F", 1, Unchecked, {}, {}});
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(lines) << lines.error().full();
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->at(0).duration, 3.0f);
}

}  // namespace
}  // namespace orr::story
