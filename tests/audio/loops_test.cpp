// Keyed loops and the frame's intake of the world's sound requests.
#include <gtest/gtest.h>

#include "audio/loops.hpp"
#include "audio/update.hpp"
#include "fixturepack/wav.hpp"
#include "materials/test_pack.hpp"
#include "mix_rig.hpp"

namespace orr::audio {
namespace {

test::TestPack loop_pack() {
    return test::TestPack({
        {"sound/lift.wav", test::tone_wav(500)},
        {"sound/cart.wav", test::tone_wav(500)},
        {"sound/weapon/staff/beam_loop.wav", test::tone_wav(500)},
        {"sound/music/calm.mp3", fixturepack::write_mp3({.duration_ms = 500, .rate = 22050}).value()},
        {"sound/music/room.mus", test::bytes_of("path sound/music\nnormal calm.mp3\nbroken gone.mp3\n")},
    });
}

LoopRequest request(std::uint64_t key, const char* path, std::optional<float> progress = std::nullopt) {
    return LoopRequest{progress, path, key, Vec3(100, 0, 0)};
}

void frame(SoundManager& m) { update_sound_manager(m, SoundFrame{0.016f, 0.016f, Vec3(0), 0.0f, false, false}); }

TEST(LoopVolume, ByPathElseByKey) {
    EXPECT_EQ(loop_volume("sound/weapon/staff/beam_loop.wav", 1), 0.8f);
    EXPECT_EQ(loop_volume("sound/weapon/blunderbuss/bb_loop.wav", 1), 0.5f);
    EXPECT_EQ(loop_volume("sound/weapon/jackbomb/jackbomb_breath.wav", 5000), 0.5f);
    EXPECT_EQ(loop_volume("sound/lift.wav", 1000), 0.6f);
    EXPECT_EQ(loop_volume("sound/lift.wav", 999), 0.28f);
}

TEST(LoopStart, ThePhaseTheOwnerReached) {
    const DecodedSound second{std::make_shared<const std::vector<float>>(22050, 0.1f), 22050};
    EXPECT_EQ(loop_start_sample(second, std::nullopt), 0u);
    // 27,562 x 2 = 55,124 modulo 44,100: a quarter of a second in.
    EXPECT_EQ(loop_start_sample(second, 1.25f), 11024u);
    EXPECT_EQ(loop_start_sample(second, -3.0f), 0u);
    EXPECT_EQ(loop_start_sample(DecodedSound{std::make_shared<const std::vector<float>>(), 22050}, 0.5f), 0u);
}

TEST(UpdateSoundLoops, ALoopLivesWhileRequested) {
    test::TestPack pack = loop_pack();
    test::MixRig rig;
    update_sound_loops(rig.m, pack.pack(), {request(1, "sound/lift.wav"), request(2000, "sound/missing.wav")});
    ASSERT_EQ(rig.m.sound_loops.size(), 1u);  // the missing one is tried again next frame
    EXPECT_FLOAT_EQ(rig.m.sound_loops.at(1).volume, 0.28f);
    rig.m.effects_volume = 1.0f;
    frame(rig.m);
    EXPECT_FLOAT_EQ(rig.m.sound_loops.at(1).voice.volume(), 0.28f * 0.7f);
    EXPECT_FLOAT_EQ(rig.m.sound_loops.at(1).gains->right.load(), std::sqrt(0.5f));
    rig.energy(44100);
    EXPECT_FALSE(rig.m.sound_loops.at(1).voice.empty());

    // The same key with another path replaces the loop in the same frame.
    update_sound_loops(rig.m, pack.pack(), {request(1, "sound/cart.wav")});
    ASSERT_EQ(rig.m.sound_loops.size(), 1u);
    EXPECT_EQ(rig.m.sound_loops.at(1).path, "sound/cart.wav");
    update_sound_loops(rig.m, pack.pack(), {});
    EXPECT_TRUE(rig.m.sound_loops.empty());
}

TEST(UpdateSoundLoops, AStoppedOwnerSilencesItsLoop) {
    test::TestPack pack = loop_pack();
    test::MixRig rig;
    update_sound_loops(rig.m, pack.pack(), {request(5, "sound/lift.wav", 3.0f)});
    EXPECT_FLOAT_EQ(rig.m.sound_loops.at(5).volume, 0.28f);
    update_sound_loops(rig.m, pack.pack(), {request(5, "sound/lift.wav", 3.0f)});
    EXPECT_EQ(rig.m.sound_loops.at(5).volume, 0.0f);
    update_sound_loops(rig.m, pack.pack(), {request(5, "sound/lift.wav", 3.1f)});
    EXPECT_FLOAT_EQ(rig.m.sound_loops.at(5).volume, 0.28f);
    EXPECT_EQ(rig.m.sound_loops.at(5).progress, 3.1f);
}

TEST(UpdateSoundLoops, ThirtyTwoStartPerFrameButAllKeepTheirLoops) {
    test::TestPack pack = loop_pack();
    test::MixRig rig;
    update_sound_loops(rig.m, pack.pack(), {request(100, "sound/lift.wav")});
    std::vector<LoopRequest> many;
    for (std::uint64_t k = 0; k < 32; ++k) many.push_back(request(k, "sound/cart.wav"));
    many.push_back(request(100, "sound/lift.wav"));
    many.push_back(request(101, "sound/lift.wav"));
    update_sound_loops(rig.m, pack.pack(), many);
    EXPECT_EQ(rig.m.sound_loops.size(), 33u);
    EXPECT_TRUE(rig.m.sound_loops.contains(100));
    EXPECT_FALSE(rig.m.sound_loops.contains(101));
    // Without output the loops that are not asked for still go.
    rig.m.output.reset();
    update_sound_loops(rig.m, pack.pack(), {request(100, "sound/lift.wav")});
    EXPECT_EQ(rig.m.sound_loops.size(), 1u);
}

TEST(PlayJournalSounds, MusicEventsAndLoops) {
    test::TestPack pack = loop_pack();
    test::MixRig rig;
    rig.m.music_script = {{"normal", MusicTrack{"sound/music/calm.mp3", 1.0f, 0.0f, true}},
                          {"broken", MusicTrack{"sound/music/gone.mp3", 1.0f, 0.0f, false}}};
    const std::vector<TimedSound> at = {{0.5f, "sound/lift.wav"}, {0.5f, "sound/character/zurod/death_fall.wav"}};
    auto intake = [&](float now, std::optional<std::string> track) {
        WorldSoundIntake i;
        i.timelines.push_back(SoundTimeline{false, 0.0f, "machine", at, now, Vec3(7, 0, 0)});
        i.music_track = std::move(track);
        return i;
    };
    testing::internal::CaptureStdout();
    play_journal_sounds(rig.m, pack.pack(), intake(0.0f, "normal"), {request(3, "sound/cart.wav")}, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Music normal: sound/music/calm.mp3 (loop=true, fade=0s)\n");
    EXPECT_TRUE(rig.m.music);
    EXPECT_TRUE(rig.m.sound_loops.contains(3));
    EXPECT_TRUE(rig.m.pending_cues.empty());  // the journal's first look

    // Asking again never restarts the track; a broken one is reported.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    play_journal_sounds(rig.m, pack.pack(), intake(0.6f, "normal"), {}, true);
    play_journal_sounds(rig.m, pack.pack(), intake(0.7f, "broken"), {}, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(testing::internal::GetCapturedStderr().starts_with("Scene music unavailable: "));
    EXPECT_EQ(rig.m.music->track.file, "sound/music/calm.mp3");
    EXPECT_TRUE(rig.m.sound_loops.empty());
    ASSERT_EQ(rig.m.pending_cues.size(), 2u);
    EXPECT_EQ(rig.m.pending_cues[0].position, Vec3(7, 0, 0));
    EXPECT_FALSE(rig.m.pending_cues[1].position);  // the fall's cry is not placed

    // Events that are not played still move the journal on.
    rig.m.pending_cues.clear();
    play_journal_sounds(rig.m, pack.pack(), intake(0.0f, std::nullopt), {}, false);
    play_journal_sounds(rig.m, pack.pack(), intake(0.6f, std::nullopt), {}, false);
    EXPECT_TRUE(rig.m.pending_cues.empty());
    EXPECT_EQ(rig.m.sound_journal.clocks.at("machine"), 0.6f);
}

}  // namespace
}  // namespace orr::audio
