// The audio world check's own pieces: file names, the lift's loops and the
// recordings the scenes name.
#include <gtest/gtest.h>

#include "audio/world/world_check.hpp"
#include "materials/test_pack.hpp"
#include "mix_rig.hpp"

namespace orr::audio {
namespace {

// A 16-bit PCM WAV whose every sample is `value`.
fixturepack::Bytes flat_wav(std::uint16_t channels, std::uint32_t rate, std::uint32_t frames, std::int16_t value) {
    fixturepack::ByteWriter w;
    w.text("RIFF");
    w.u32(36 + frames * channels * 2);
    w.text("WAVEfmt ");
    w.u32(16);
    w.u16(1);
    w.u16(channels);
    w.u32(rate);
    w.u32(rate * channels * 2);
    w.u16(static_cast<std::uint16_t>(channels * 2));
    w.u16(16);
    w.text("data");
    w.u32(frames * channels * 2);
    for (std::uint32_t i = 0; i < frames * channels; ++i) w.i16(i + 1 == frames * channels ? value : 0);
    return w.take();
}

TEST(SoundFileName, LastComponent) {
    EXPECT_EQ(sound_file_name("sound/mine/mine_lift1.wav"), "mine_lift1.wav");
    EXPECT_EQ(sound_file_name("mine_lift1.wav"), "mine_lift1.wav");
    EXPECT_EQ(sound_file_name("sound/"), "");
}

TEST(KeepLiftLoops, OnlyKey1001InOrder) {
    const std::vector<LoopRequest> loops = {
        {std::nullopt, "a.wav", 1001, Vec3(0)}, {std::nullopt, "b.wav", 1000, Vec3(0)}, {2.0f, "c.wav", 1001, Vec3(1)}};
    const std::vector<LoopRequest> kept = keep_lift_loops(loops);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].path, "a.wav");
    EXPECT_EQ(kept[1].path, "c.wav");
    EXPECT_EQ(kept[1].progress, 2.0f);
}

struct RecordingCase {
    const char* path;
    const char* error;  // the start of the message; nullptr: passes
};

TEST(CheckRecordings, RealNonSilentWavOnly) {
    test::TestPack pack({
        {"sound/mono.wav", flat_wav(1, 8000, 100, 1)},
        {"sound/stereo.wav", flat_wav(2, 48000, 10, -1)},
        {"sound/silent.wav", flat_wav(2, 22050, 100, 0)},
        {"sound/empty.wav", flat_wav(1, 22050, 0, 0)},
        {"sound/tone.mp3", fixturepack::write_mp3({.duration_ms = 100, .rate = 22050}).value()},
        {"sound/junk.wav", test::bytes_of("junk")},
    });
    const RecordingCase cases[] = {
        {"sound/mono.wav", nullptr},
        {"sound/stereo.wav", nullptr},
        {"sound/silent.wav", "Silent or invalid cinematic recording: sound/silent.wav"},
        {"sound/empty.wav", "Silent or invalid cinematic recording: sound/empty.wav"},
        {"sound/tone.mp3", "sound/tone.mp3: Not a WAV file"},
        {"sound/junk.wav", "Unrecognised sound data"},
        {"sound/missing.wav", ""},
    };
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<SoundEvent> events = {{"sound/mono.wav", Vec3(0)}, {c.path, Vec3(0)}};
        Result<void> r = check_recordings(pack.pack(), events);
        if (!c.error) {
            EXPECT_TRUE(r) << r.error().full();
        } else {
            ASSERT_FALSE(r);
            EXPECT_TRUE(r.error().full().starts_with(c.error)) << r.error().full();
        }
    }
}

}  // namespace
}  // namespace orr::audio
