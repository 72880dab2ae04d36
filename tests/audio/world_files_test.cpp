// The speaker file, speaker entities and music scripts, and their shared line
// tokenizer and numbers.
#include <gtest/gtest.h>

#include "audio/world/audio_text.hpp"
#include "audio/world/music_script.hpp"
#include "audio/world/speakers.hpp"
#include "materials/test_pack.hpp"

namespace orr::audio {
namespace {

using Tokens = std::vector<std::string>;

TEST(AudioTokens, Lines) {
    struct Case {
        std::string line;
        Tokens tokens;
    };
    for (const Case& c : std::vector<Case>{
             {"a b\tc", {"a", "b", "c"}},
             {"sound \"sound/world/door/door wood open 01.wav\"", {"sound", "sound/world/door/door wood open 01.wav"}},
             {"a//b", {"a"}},
             {"a/b // comment", {"a/b"}},
             {"\"a//b\" c", {"a//b", "c"}},
             {"x \"\" y", {"x", "", "y"}},
             {"ab\"c d\"e", {"abc de"}},
             {std::string("a b\0\0", 5), {"a", "b"}},
             {"a\u3000b", {"a", "b"}},
             {"", {}},
         }) {
        SCOPED_TRACE(c.line);
        Result<Tokens> t = tokenize_audio_line(c.line);
        ASSERT_TRUE(t) << t.error().full();
        EXPECT_EQ(*t, c.tokens);
    }
    Result<Tokens> open = tokenize_audio_line("a \"b c");
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error().full(), "Unclosed audio-data quote");
}

TEST(AudioNumbers, FloatsAndIntegers) {
    EXPECT_EQ(*parse_audio_floats("1 -2.5\t3e1"), (std::vector<float>{1.0f, -2.5f, 30.0f}));
    EXPECT_EQ(parse_audio_floats("1 x").error().full(), "invalid float literal");
    EXPECT_EQ(parse_audio_floats("1 2 inf").error().full(), "Non-finite audio value");
    EXPECT_EQ(*parse_audio_u32("+1"), 1u);
    EXPECT_EQ(parse_audio_u32("abc").error().full(), "invalid digit found in string");
    EXPECT_EQ(parse_audio_u32("").error().full(), "cannot parse integer from empty string");
    EXPECT_EQ(parse_audio_u32("4294967296").error().full(), "number too large to fit in target type");
}

TEST(MusicScript, Tracks) {
    Result<MusicScript> s = parse_music_script(
        "path sound\\music\\\r\n"
        "!normal loop and more\n"
        "normal first.mp3\n"
        "normal calm.mp3\n"
        "action \"fight.mp3\"\n"
        "quiet quiet.wav\n"
        "loud LOUD.MP3\n"
        "!normal fadetime 45\n"
        "!action volume 1.5\n"
        "!action fadetime -2\n"
        "!quiet loop\n"
        "!action volume 0.5 0.7\n"
        "// a comment\n");
    ASSERT_TRUE(s) << s.error().full();
    EXPECT_EQ(s->size(), 2u);
    EXPECT_EQ(s->at("normal"), (MusicTrack{"sound/music/calm.mp3", 1.0f, 30.0f, true}));
    EXPECT_EQ(s->at("action"), (MusicTrack{"sound/music/fight.mp3", 1.0f, 0.0f, false}));
}

TEST(MusicScript, BaseFolderForms) {
    for (const char* path : {"path sound/music\n", "path sound/music/\n", "path sound\\music\n", "path x\npath sound/music//\n"}) {
        SCOPED_TRACE(path);
        Result<MusicScript> s = parse_music_script(std::string(path) + "normal calm.mp3\n");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->at("normal").file, "sound/music/calm.mp3");
    }
    // Without a base folder the names begin with "/".
    EXPECT_EQ(parse_music_script("normal calm.mp3")->at("normal").file, "/calm.mp3");
    EXPECT_TRUE(parse_music_script("")->empty());
    EXPECT_TRUE(parse_music_script("// nothing\n// here")->empty());
}

TEST(MusicScript, Errors) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {"normal a.mp3\n!normal volume loud\n", "invalid float literal"},
             {"normal a.mp3\n!normal fadetime nan\n", "Non-finite audio value"},
             {"normal \"a.mp3\n", "Unclosed audio-data quote"},
         }) {
        SCOPED_TRACE(c.text);
        Result<MusicScript> s = parse_music_script(c.text);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().full(), c.error);
    }
    // Options of names that are no tracks are not even read.
    EXPECT_TRUE(parse_music_script("!ghost volume loud\n"));
}

MapEntity row(std::initializer_list<std::pair<const std::string, std::string>> pairs) { return MapEntity(pairs); }

TEST(Speaker, Values) {
    Result<std::optional<Speaker>> s = parse_speaker(
        row({{"origin", "1 2 3"}, {"sound", "sound\\amb\\a.wav"}, {"mindelay", "0"}, {"maxdelay", "5000"},
             {"min_dist", "0"}, {"volume", "2"}, {"chance", "-1"}}),
        true, "sound");
    ASSERT_TRUE(s && *s);
    EXPECT_EQ(**s, (Speaker{"sound/amb/a.wav", 0.1f, 3600.0f, Vec3(1, 2, 3), 1.0f, 1.0f, 0.0f, true}));
    Result<std::optional<Speaker>> low = parse_speaker(
        row({{"origin", "0 0 0"}, {"noise", "a.wav"}, {"mindelay", "4"}, {"maxdelay", "2"}, {"spawnflags", "+1"}}),
        false, "noise");
    ASSERT_TRUE(low && *low);
    EXPECT_EQ((*low)->min_delay, 4.0f);
    EXPECT_EQ((*low)->max_delay, 4.0f);
    EXPECT_EQ((*low)->volume, 1.0f);
    EXPECT_EQ((*low)->min_dist, 256.0f);
}

TEST(Speaker, NotSpeakersAndErrors) {
    // Not speakers: a trigger speaker that is off, no sound.
    EXPECT_FALSE(*parse_speaker(row({{"origin", "0 0 0"}, {"noise", "a.wav"}}), false, "noise"));
    EXPECT_FALSE(*parse_speaker(row({{"origin", "0 0 0"}, {"noise", "a.wav"}, {"spawnflags", "2"}}), false, "noise"));
    EXPECT_FALSE(*parse_speaker(row({{"origin", "0 0 0"}, {"sound", ""}}), true, "sound"));
    EXPECT_FALSE(*parse_speaker(row({{"origin", "0 0 0"}}), true, "sound"));
    struct Case {
        MapEntity values;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {row({{"sound", "a.wav"}}), "Speaker missing origin"},
             {row({{"sound", "a.wav"}, {"origin", "1 2"}}), "Invalid speaker origin"},
             {row({{"sound", "a.wav"}, {"origin", "1 2 inf"}}), "Non-finite audio value"},
             {row({{"sound", "a.wav"}, {"origin", "1 2 3"}, {"spawnflags", "on"}}), "invalid digit found in string"},
             {row({{"sound", "a.wav"}, {"origin", "1 2 3"}, {"maxdelay", "soon"}}), "invalid float literal"},
             {row({{"sound", "a.wav"}, {"origin", "1 2 3"}, {"volume", "nan"}}), "Non-finite audio value"},
         }) {
        Result<std::optional<Speaker>> s = parse_speaker(c.values, true, "sound");
        ASSERT_FALSE(s) << c.error;
        EXPECT_EQ(s.error().full(), c.error);
    }
}

const char* AIR_OLD = "sound/050800transfer/ambience/ambience_airelement.wav";
const char* AIR_NEW = "sound/ambience/background/ambience_airelement.wav";

MapEntity entity(const char* cls, const char* noise, const char* origin, const char* flags = "1") {
    return row({{"classname", cls}, {"noise", noise}, {"origin", origin}, {"spawnflags", flags}});
}

TEST(MapSoundFiles, RowsEntitiesMergeAndAliases) {
    test::TestPack pack({
        {"maps/tower3.snd",
         test::bytes_of("// speakers\r\n"
                        "spawn RandomSpeaker origin \"0 0 64\" sound \"sound/amb/a.wav\" mindelay 2 maxdelay 4\r\n"
                        "spawn TriggerSpeaker origin \"128 0 64\" sound sound/amb/loop.wav spawnflags 1 volume 0.8\n"
                        "spawn SomethingElse origin \"0 0 0\"\n"
                        "spawn TriggerSpeaker origin \"9 9 9\" sound " + std::string(AIR_OLD) + " spawnflags 1\n")},
        {"sound/music/tower1.mus", test::bytes_of("path sound/music\nnormal calm.mp3\n")},
        {"sound/music/tower3.mus", test::bytes_of("path sound/music\nnormal other.mp3\n")},
        {AIR_NEW, test::bytes_of("x")},
    });
    const std::vector<MapEntity> entities = {
        entity("sound_randomspeaker", "sound/amb/a.wav", "0.5 0 64"),   // merged into the first row
        entity("sound_randomspeaker", "sound/amb/a.wav", "1 0 64"),     // exactly 1 unit: kept
        entity("sound_speaker", "sound/amb/a.wav", "0 0 64"),           // other kind: kept
        entity("sound_speaker", AIR_OLD, "100 9 9"),                    // alias, within 128: merged
        entity("sound_speaker", AIR_OLD, "137 9 9"),                    // alias, 128 away: kept
        entity("sound_speaker", "sound/amb/off.wav", "0 0 0", "0"),     // off
        entity("info_player_start", "x", "0 0 0"),
    };
    Result<MapSoundFiles> files = parse_map_sound_files(pack.pack(), "tower3", entities);
    ASSERT_TRUE(files) << files.error().full();
    EXPECT_EQ(files->music.at("normal").file, "sound/music/calm.mp3");
    ASSERT_EQ(files->speakers.size(), 6u);
    EXPECT_EQ(files->speakers[0].sound, "sound/amb/a.wav");
    EXPECT_EQ(files->speakers[0].max_delay, 4.0f);
    EXPECT_FALSE(files->speakers[1].random);
    EXPECT_EQ(files->speakers[1].volume, 0.8f);
    EXPECT_EQ(files->speakers[2].sound, AIR_NEW);
    EXPECT_EQ(files->speakers[3].origin, Vec3(1, 0, 64));
    EXPECT_FALSE(files->speakers[4].random);
    EXPECT_EQ(files->speakers[5].origin, Vec3(137, 9, 9));
    EXPECT_EQ(files->speakers[5].sound, AIR_NEW);
}

TEST(MapSoundFiles, Errors) {
    std::string many;
    for (int i = 0; i < 513; ++i) many += "spawn RandomSpeaker origin \"0 0 0\" sound a.wav\n";
    struct Case {
        std::string snd;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {"spawn RandomSpeaker origin\n", "Invalid sound manager row"},
             {many, "Too many sound emitters"},
             {"spawn RandomSpeaker sound a.wav\n", "Speaker missing origin"},
             {"x \"open\n", "Unclosed audio-data quote"},
         }) {
        test::TestPack pack({{"maps/m.snd", test::bytes_of(c.snd)}});
        Result<MapSoundFiles> files = parse_map_sound_files(pack.pack(), "m", {});
        ASSERT_FALSE(files) << c.error;
        EXPECT_EQ(files.error().full(), c.error);
    }
    std::string limit;
    for (int i = 0; i < 512; ++i) limit += "spawn RandomSpeaker origin \"0 0 0\" sound a.wav\n";
    test::TestPack full({{"maps/m.snd", test::bytes_of(limit)}});
    EXPECT_EQ(parse_map_sound_files(full.pack(), "m", {})->speakers.size(), 512u);
    Result<MapSoundFiles> over =
        parse_map_sound_files(full.pack(), "m", {entity("sound_speaker", "b.wav", "0 0 0")});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().full(), "Too many sound emitters");
    // A file that is not UTF-8 fails the load.
    test::TestPack bad({{"maps/m.snd", fixturepack::Bytes{0xff, 0x0a}}});
    EXPECT_FALSE(parse_map_sound_files(bad.pack(), "m", {}));
}

}  // namespace
}  // namespace orr::audio
