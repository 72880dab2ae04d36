// The dialogue voice, and the film and menu voices their owners control.
#include <gtest/gtest.h>

#include "audio/update.hpp"
#include "audio/voices.hpp"
#include "fixturepack/wav.hpp"
#include "materials/test_pack.hpp"
#include "mix_rig.hpp"

namespace orr::audio {
namespace {

fixturepack::Bytes tone_mp3(std::uint32_t ms) {
    return fixturepack::write_mp3({.duration_ms = ms, .rate = 22050, .channels = 1}).value();
}

test::TestPack voice_pack() {
    return test::TestPack({
        {"sound/dialog/two.wav", test::tone_wav(2000)},
        {"sound/dialog/one.mp3", tone_mp3(1000)},
        {"sound/dialog/junk.wav", test::bytes_of("not a sound")},
        {"video/film.mp3", tone_mp3(1000)},
    });
}

// Output frames a voice has played, as its position says.
std::uint64_t played(const Voice& voice) {
    const PlaybackPosition p = voice.position();
    return p.seconds * 44100 + (std::uint64_t{p.nanoseconds} * 44100 + 999'999'999) / 1'000'000'000;
}

struct ClipCase {
    const char* path;
    float offset;
    // Output frames at 44,100 Hz; 0: the voice is empty at once.
    std::size_t frames;
};

TEST(PlayVoiceClip, OffsetsOnWavAndMp3) {
    test::TestPack pack = voice_pack();
    const ClipCase cases[] = {
        {"sound/dialog/two.wav", 0.0f, 88200},
        {"sound/dialog/two.wav", 0.5f, 66150},
        {"sound/dialog/two.wav", -1.0f, 88200},
        {"sound/dialog/two.wav", 2.5f, 0},
        // 5,512 of 22,050 frames skipped (whole frames), 16,538 left.
        {"sound/dialog/one.mp3", 0.25f, 33076},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.offset));
        test::MixRig rig;
        rig.m.effects_volume = 0.6f;
        testing::internal::CaptureStdout();
        play_voice_clip(rig.m, pack.pack(), c.path, c.offset);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Dialogue voice: ") + c.path + "\n");
        ASSERT_TRUE(rig.m.dialogue_voice);
        EXPECT_FLOAT_EQ(rig.m.dialogue_voice->volume(), 0.6f);
        EXPECT_EQ(rig.m.dialogue_voice->empty(), c.frames == 0);
        const double energy = rig.energy(100000).first;
        EXPECT_EQ(played(*rig.m.dialogue_voice), c.frames);
        EXPECT_EQ(energy > 0.0, c.frames > 0);
        EXPECT_TRUE(rig.m.dialogue_voice->empty());
    }
}

TEST(PlayVoiceClip, FailuresStopTheLineAndAreReported) {
    test::TestPack pack = voice_pack();
    test::MixRig rig;
    rig.m.muted = true;
    testing::internal::CaptureStdout();
    play_voice_clip(rig.m, pack.pack(), "sound/dialog/two.wav", 0.0f);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(rig.m.dialogue_voice);
    EXPECT_EQ(rig.m.dialogue_voice->volume(), 0.0f);
    for (const char* path : {"sound/dialog/missing.wav", "sound/dialog/junk.wav"}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        play_voice_clip(rig.m, pack.pack(), path, 0.0f);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(err.starts_with("Dialogue voice unavailable: ")) << err;
        EXPECT_TRUE(err.ends_with("\n")) << err;
        EXPECT_FALSE(rig.m.dialogue_voice);
    }
    EXPECT_EQ(rig.energy(1000).first, 0.0);

    // Without an output the line still stops, and nothing is printed.
    test::MixRig silent;
    testing::internal::CaptureStdout();
    play_voice_clip(silent.m, pack.pack(), "sound/dialog/two.wav", 0.0f);
    testing::internal::GetCapturedStdout();
    silent.m.output.reset();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    play_voice_clip(silent.m, pack.pack(), "sound/dialog/missing.wav", 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(silent.m.dialogue_voice);
}

TEST(StartMovieAudio, PausedAtTheMusicVolumeWithAPosition) {
    test::TestPack pack = voice_pack();
    test::MixRig rig;
    rig.m.music_volume = 0.3f;
    rig.m.effects_volume = 0.9f;
    Result<std::optional<Voice>> film = start_movie_audio(rig.m, pack.pack(), "video/film.mp3");
    ASSERT_TRUE(film) << film.error().full();
    ASSERT_TRUE(*film);
    Voice& voice = **film;
    EXPECT_TRUE(voice.is_paused());
    EXPECT_FLOAT_EQ(voice.volume(), 0.3f);
    EXPECT_EQ(voice.queued(), 1u);
    EXPECT_EQ(rig.energy(4400).first, 0.0);
    EXPECT_EQ(played(voice), 0u);
    // The per-frame update leaves the film's voice alone.
    update_sound_manager(rig.m, SoundFrame{0.1f, 0.1f, Vec3(0), 0.0f, false, false});
    EXPECT_TRUE(voice.is_paused());

    // The controls are read every 220 frames: the pause lifts at the reading
    // at frame 4,400, and the frames played reach the position at the reading
    // at frame 8,800.
    voice.set_paused(false);
    EXPECT_GT(rig.energy(4410).first, 0.0);
    EXPECT_EQ(voice.position().seconds, 0u);
    EXPECT_EQ(voice.position().nanoseconds, 4400ull * 1'000'000'000ull / 44100ull);
    rig.energy(44100);
    EXPECT_TRUE(voice.empty());
    EXPECT_EQ(voice.position().seconds, 1u);
    EXPECT_EQ(voice.position().nanoseconds, 0u);

    rig.m.muted = true;
    Result<std::optional<Voice>> quiet = start_movie_audio(rig.m, pack.pack(), "video/film.mp3");
    ASSERT_TRUE(quiet && *quiet);
    EXPECT_EQ((*quiet)->volume(), 0.0f);
}

TEST(StartMovieAudio, ErrorsAndNoOutput) {
    test::TestPack pack = voice_pack();
    test::MixRig rig;
    EXPECT_FALSE(start_movie_audio(rig.m, pack.pack(), "video/missing.mp3"));
    Result<std::optional<Voice>> junk = start_movie_audio(rig.m, pack.pack(), "sound/dialog/junk.wav");
    ASSERT_FALSE(junk);
    EXPECT_EQ(junk.error().message(), "Unrecognised sound data");
    // The failed voices were dropped: nothing is left in the mix.
    rig.energy(1);
    EXPECT_FALSE(rig.mixer.next());
    rig.m.output.reset();
    Result<std::optional<Voice>> none = start_movie_audio(rig.m, pack.pack(), "video/missing.mp3");
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

TEST(PlaySoundBytes, PlaysAtTheEffectsVolumeForItsOwner) {
    test::MixRig rig;
    rig.m.effects_volume = 0.5f;
    const fixturepack::Bytes wav = test::tone_wav(100);
    Result<std::optional<Voice>> voice =
        play_sound_bytes(rig.m, std::make_shared<const std::string>(wav.begin(), wav.end()));
    ASSERT_TRUE(voice && *voice);
    EXPECT_FLOAT_EQ((*voice)->volume(), 0.5f);
    EXPECT_FALSE((*voice)->is_paused());
    EXPECT_GT(rig.energy(10000).first, 0.0);
    EXPECT_EQ(played(**voice), 4410u);

    Result<std::optional<Voice>> junk = play_sound_bytes(rig.m, std::make_shared<const std::string>("junk"));
    ASSERT_FALSE(junk);
    EXPECT_EQ(junk.error().message(), "Unrecognised sound data");
    rig.m.output.reset();
    Result<std::optional<Voice>> none = play_sound_bytes(rig.m, std::make_shared<const std::string>("junk"));
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

}  // namespace
}  // namespace orr::audio
