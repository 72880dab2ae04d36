// The sound manager's start without sound, its summary and the capture file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "audio/sound_manager.hpp"
#include "mix_rig.hpp"

namespace orr::audio {
namespace {

namespace fs = std::filesystem;

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("orr-sound-manager-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        ::setenv("ORRIMOND_SETTINGS_DIR", (root_ / "settings").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ORRIMOND_SETTINGS_DIR");
        fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(SoundManagerTest, DisabledStartReadsSettings) {
    std::ofstream(root_ / "settings" / "audio-settings.txt") << "music=0.25\neffects=1\nmuted=true\n";
    SoundManager m = start_audio_output(true, std::nullopt);
    EXPECT_FALSE(m.output);
    EXPECT_EQ(m.audio_status, "Sound disabled by launch option");
    EXPECT_EQ(m.music_volume, 0.25f);
    EXPECT_EQ(m.effects_volume, 1.0f);
    EXPECT_TRUE(m.muted);
    EXPECT_EQ(m.exclusive_class, 255);
    EXPECT_EQ(m.speaker_rng, 326878297u);
    EXPECT_FALSE(m.open_voice(1.0f));
    EXPECT_TRUE(finish_audio_output(m));
}

TEST_F(SoundManagerTest, DisabledWithCaptureHasNothingToCapture) {
    SoundManager m = start_audio_output(true, root_ / "x.wav");
    EXPECT_EQ(m.output_tap->capture.capacity(), CAPTURE_LIMIT);
    testing::internal::CaptureStdout();
    Result<void> r = finish_audio_output(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Audio output: 0 stereo frames consumed, peak 0.0000; 0 footsteps, 0 jumps, 0 landings\n");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), "No audio output was available to capture");
    EXPECT_FALSE(fs::exists(root_ / "x.wav"));
}

struct SampleCase {
    float in;
    std::int16_t out;
};

TEST(CaptureSample, Truncates) {
    for (const SampleCase& c : std::vector<SampleCase>{
             {0.5f, 16383}, {-0.5f, -16383}, {0.0f, 0}, {1.0f, 32767}, {-1.0f, -32767}, {2.0f, 32767}, {-2.0f, -32768}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(capture_sample_16(c.in), c.out);
    }
}

std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SoundManagerTest, CaptureWritesSixteenBitStereoAndCreatesFolders) {
    SoundManager m = start_audio_output(true, root_ / "deep" / "down" / "x.wav");
    m.output_tap->capture = {0.5f, -0.5f, 0.25f, 0.0f};
    m.output_tap->samples_out = 2049;
    m.footsteps = 3;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(finish_audio_output(m));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Audio output: 1024 stereo frames consumed, peak 0.0000; 3 footsteps, 0 jumps, 0 landings\n"
                   "App audio capture: " + (root_ / "deep" / "down" / "x.wav").string() + " (0.00s)\n");
    const std::string wav = file_bytes(root_ / "deep" / "down" / "x.wav");
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(wav[at]) | (static_cast<unsigned char>(wav[at + 1]) << 8)); };
    EXPECT_EQ(u16(20), 1u);      // integer PCM
    EXPECT_EQ(u16(22), 2u);      // channels
    EXPECT_EQ(u16(24), 44100u);  // rate, low half
    EXPECT_EQ(u16(34), 16u);     // bits
    EXPECT_EQ(u16(44), 16383u);
    EXPECT_EQ(u16(46), static_cast<unsigned>(static_cast<std::uint16_t>(-16383)));
    EXPECT_EQ(u16(48), 8191u);
}

TEST_F(SoundManagerTest, CaptureFolderErrorIsReturned) {
    std::ofstream(root_ / "blocker") << "x";
    SoundManager m = start_audio_output(true, root_ / "blocker" / "x.wav");
    m.output_tap->capture = {0.5f, 0.5f};
    testing::internal::CaptureStdout();
    Result<void> r = finish_audio_output(m);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(r);
}

// Between co-op visits the per-visit sound goes; the music, the speakers, the
// level sounds and the counters stay.
TEST(ResetSoundManager, KeepsTheMusicAndDropsThePerVisitSound) {
    test::MixRig rig;
    SoundManager& m = rig.m;
    auto world_sound = [&] {
        return WorldSound{std::nullopt, *m.open_voice(0.0f), std::make_shared<ChannelGains>(),
                          std::make_shared<acoustics::FilterParams>(), 1.0f, 0.0f};
    };
    m.music = PlayingMusic{*m.open_voice(0.0f), MusicTrack{"m.mp3", 1.0f, 0.0f, true}};
    m.dialogue_voice = m.open_voice(0.0f);
    m.swim_loop = m.open_voice(0.0f);
    m.world_sounds.push_back(world_sound());
    m.exclusive_voice = world_sound();
    m.exclusive_busy = 1.0f;
    m.exclusive_class = 2;
    m.sound_loops.emplace(1, SoundLoop{Vec3(0), *m.open_voice(0.0f), nullptr, nullptr, 0.0f, 0.0f, "l.wav", {}});
    m.pending_cues.push_back(SoundCue{"a.wav", std::nullopt, 1.0f});
    m.health_seen = true;
    m.sound_journal.primed = true;
    m.footsteps = 3;
    m.level_sounds.emplace("a.wav", DecodedSound{});
    reset_sound_manager(m);
    EXPECT_TRUE(m.music);
    EXPECT_FALSE(m.dialogue_voice);
    EXPECT_FALSE(m.swim_loop);
    EXPECT_TRUE(m.world_sounds.empty());
    EXPECT_FALSE(m.exclusive_voice);
    EXPECT_EQ(m.exclusive_busy, 0.0f);
    EXPECT_EQ(m.exclusive_class, NO_VOICE_CLASS);
    EXPECT_TRUE(m.sound_loops.empty());
    EXPECT_TRUE(m.pending_cues.empty());
    EXPECT_FALSE(m.health_seen);
    EXPECT_FALSE(m.sound_journal.primed);
    EXPECT_EQ(m.footsteps, 3u);
    EXPECT_EQ(m.level_sounds.size(), 1u);
}

}  // namespace
}  // namespace orr::audio
