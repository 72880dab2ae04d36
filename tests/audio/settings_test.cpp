// The audio settings file: what the reader takes from a text, and what a save
// writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "audio/settings.hpp"

namespace orr::audio {
namespace {

namespace fs = std::filesystem;

struct ReadCase {
    const char* name;
    std::string text;
    AudioSettings expected;
};

TEST(AudioSettingsReader, Cases) {
    const AudioSettings d;
    const std::vector<ReadCase> cases = {
        {"empty", "", d},
        {"written form", "music=0.25\neffects=1\nmuted=true\n", {0.25f, 1.0f, true}},
        {"crlf", "music=0.25\r\neffects=0.5\r\nmuted=true\r\n", {0.25f, 0.5f, true}},
        {"last line without lf", "music=0.25", {0.25f, 0.7f, false}},
        {"final cr kept in a number", "effects=0.3\nmusic=0.25\r", {0.5f, 0.3f, false}},
        {"final cr kept in muted", "muted=true\r", d},
        {"music above one", "music=1.5\n", {1.0f, 0.7f, false}},
        {"effects below zero", "effects=-2\n", {0.5f, 0.0f, false}},
        {"not a number keeps the value", "music=0.2\nmusic=abc\n", {0.2f, 0.7f, false}},
        {"inf keeps the value", "music=inf\neffects=nan\n", d},
        {"overflow keeps the value", "music=1e40\n", d},
        {"exponent and sign", "music=+2.5e-1\neffects=.5\n", {0.25f, 0.5f, false}},
        {"muted only for true", "muted=TRUE\n", d},
        {"muted 1", "muted=1\n", d},
        {"later lines win", "muted=true\nmuted=false\n", d},
        {"space before the key", " music=0.1\n", d},
        {"space before equals", "music =0.1\n", d},
        {"space in the value", "music= 0.1\n", d},
        {"no equals", "music\n", d},
        {"split at the first equals", "music=0.1=2\n", d},
        {"unknown key", "volume=0.1\n", d},
        {"empty lines", "\n\nmusic=0.9\n\n", {0.9f, 0.7f, false}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioSettings got = parse_audio_settings(c.text);
        EXPECT_EQ(got.music_volume, c.expected.music_volume);
        EXPECT_EQ(got.effects_volume, c.expected.effects_volume);
        EXPECT_EQ(got.muted, c.expected.muted);
    }
}

TEST(AudioSettingsWriter, Text) {
    EXPECT_EQ(audio_settings_text({0.25f, 1.0f, true}), "music=0.25\neffects=1\nmuted=true\n");
    EXPECT_EQ(audio_settings_text({0.5f, 0.7f, false}), "music=0.5\neffects=0.7\nmuted=false\n");
    // Every written value reads back as the same float.
    const AudioSettings odd{0.1f + 0.2f, 1.0f / 3.0f, false};
    EXPECT_EQ(parse_audio_settings(audio_settings_text(odd)), odd);
}

class AudioSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("orr-audio-settings-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        ::setenv("ORRIMOND_SETTINGS_DIR", (root_ / "nested" / "settings").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ORRIMOND_SETTINGS_DIR");
        fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(AudioSettingsFile, MissingFileGivesDefaults) { EXPECT_EQ(read_audio_settings(), AudioSettings{}); }

TEST_F(AudioSettingsFile, SaveCreatesTheFolderAndReadsBack) {
    const AudioSettings s{0.25f, 1.0f, true};
    ASSERT_TRUE(save_audio_settings(s));
    const fs::path file = root_ / "nested" / "settings" / "audio-settings.txt";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "music=0.25\neffects=1\nmuted=true\n");
    EXPECT_EQ(read_audio_settings(), s);
}

TEST_F(AudioSettingsFile, NotUtf8GivesDefaults) {
    fs::create_directories(root_ / "nested" / "settings");
    std::ofstream(root_ / "nested" / "settings" / "audio-settings.txt", std::ios::binary) << "music=0.1\n\xff\n";
    EXPECT_EQ(read_audio_settings(), AudioSettings{});
}

TEST_F(AudioSettingsFile, SaveFailureIsReported) {
    // A file where the settings folder should be.
    fs::create_directories(root_ / "nested");
    std::ofstream(root_ / "nested" / "settings") << "x";
    EXPECT_FALSE(save_audio_settings(AudioSettings{}));
}

}  // namespace
}  // namespace orr::audio
