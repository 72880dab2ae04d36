// Sound cues: queueing, the catalogue on first use, the player's voice slot,
// world-sound overflow, occlusion and the player's sound makers.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/cues.hpp"
#include "audio/player_sounds.hpp"
#include "audio/update.hpp"
#include "audio/world/level_sounds.hpp"
#include "fixturepack/wav.hpp"
#include "materials/test_pack.hpp"
#include "mix_rig.hpp"

namespace orr::audio {
namespace {

const CollisionWorld& open_world() {
    static const CollisionWorld world =
        build_box_world(std::vector<BoxCorners>{{Vec3(-5000, -5000, -100), Vec3(5000, 5000, -50)}});
    return world;
}

// A wall across x = 100..120.
const CollisionWorld& walled_world() {
    static const CollisionWorld world =
        build_box_world(std::vector<BoxCorners>{{Vec3(100, -1000, -1000), Vec3(120, 1000, 1000)}});
    return world;
}

test::TestPack cue_pack() {
    return test::TestPack({
        {"sound/a.wav", test::tone_wav(100)},
        {"sound/weapon/staff/liftoff.wav", test::tone_wav(100)},
        {"sound/character/zurod/pain1.wav", test::tone_wav(100)},
        {"sound/character/zurod/pain_strong1.wav", test::tone_wav(100)},
        {"sound/character/zurod/death1.wav", test::tone_wav(2000)},
        {"sound/character/zurod/swimloop.wav", test::tone_wav(100)},
        {"sound/junk.wav", test::bytes_of("junk")},
    });
}

void play(test::MixRig& rig, AssetPack& pack, float frame_time = 0.0f, const CollisionWorld& world = open_world()) {
    play_queued_sounds(rig.m, pack, world, Vec3(0), false, frame_time);
}

struct VolumeCase {
    const char* queued;
    const char* played;
    float volume;
};

TEST(QueueSoundCue, ScalesByThePathAsGivenAndNormalises) {
    const VolumeCase cases[] = {
        {"sound/weapon/staff/liftoff.wav", "sound/weapon/staff/liftoff.wav", 0.5f},
        {"Sound/Weapon/Staff/Liftoff.wav", "sound/weapon/staff/liftoff.wav", 1.0f},
        {"sound\\weapon\\staff\\liftoff.wav", "sound/weapon/staff/liftoff.wav", 1.0f},
        {"sound/weapon/jackbomb/jackbomb_music.wav", "sound/weapon/jackbomb/jackbomb_music.wav", 0.1f},
        {"sound/\xC3\x89T\xC3\x89.wav", "sound/\xC3\xA9t\xC3\xA9.wav", 1.0f},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.queued);
        test::MixRig rig;
        queue_sound_cue(rig.m, c.queued, Vec3(1, 2, 3), 1.0f);
        ASSERT_EQ(rig.m.pending_cues.size(), 1u);
        EXPECT_EQ(rig.m.pending_cues[0].path, c.played);
        EXPECT_FLOAT_EQ(rig.m.pending_cues[0].volume, c.volume);
        EXPECT_EQ(rig.m.pending_cues[0].position, Vec3(1, 2, 3));
    }
}

TEST(QueueSoundCue, DropsBeyond128EmptyPathsAndWithoutOutput) {
    test::MixRig rig;
    for (int i = 0; i < 129; ++i) queue_sound_cue(rig.m, "sound/a.wav", std::nullopt, 1.0f);
    EXPECT_EQ(rig.m.pending_cues.size(), 128u);
    rig.m.pending_cues.clear();
    queue_sound_cue(rig.m, "", std::nullopt, 1.0f);
    EXPECT_TRUE(rig.m.pending_cues.empty());
    rig.m.output.reset();
    queue_sound_cue(rig.m, "sound/a.wav", std::nullopt, 1.0f);
    EXPECT_TRUE(rig.m.pending_cues.empty());
}

TEST(QueueSoundEvents, PlacedThenUnplacedThenFixed) {
    test::MixRig rig;
    SoundRequests r;
    r.placed = {{"sound/p.wav", Vec3(1)}};
    r.unplaced = {"sound/u.wav"};
    r.fixed = {{"sound/f.wav", Vec3(2)}};
    queue_sound_events(rig.m, r);
    ASSERT_EQ(rig.m.pending_cues.size(), 3u);
    EXPECT_EQ(rig.m.pending_cues[0].path, "sound/p.wav");
    EXPECT_EQ(rig.m.pending_cues[1].path, "sound/u.wav");
    EXPECT_FALSE(rig.m.pending_cues[1].position);
    EXPECT_EQ(rig.m.pending_cues[2].position, Vec3(2));
}

TEST(PlayQueuedSounds, LoadsOnFirstUseAndReportsAFailureOncePerMap) {
    test::TestPack pack = cue_pack();
    test::MixRig rig;
    queue_sound_cue(rig.m, "sound/a.wav", Vec3(10, 0, 0), 1.0f);
    queue_sound_cue(rig.m, "sound/missing.wav", std::nullopt, 1.0f);
    queue_sound_cue(rig.m, "sound/junk.wav", std::nullopt, 1.0f);
    testing::internal::CaptureStderr();
    play(rig, pack.pack());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("Requested audio unavailable: sound/missing.wav: ")) << err;
    EXPECT_NE(err.find("\nRequested audio unavailable: sound/junk.wav: "), std::string::npos) << err;
    EXPECT_EQ(rig.m.audio_status, "2 requested sounds unavailable");
    EXPECT_TRUE(rig.m.pending_cues.empty());
    EXPECT_EQ(rig.m.cues_played, 1u);
    EXPECT_EQ(rig.m.world_sounds.size(), 1u);
    EXPECT_TRUE(rig.m.level_sounds.contains("sound/a.wav"));
    EXPECT_EQ(rig.m.level_sound_samples, 2205u);

    // The same again: played from the catalogue, the failure stays silent.
    queue_sound_cue(rig.m, "sound/a.wav", std::nullopt, 1.0f);
    queue_sound_cue(rig.m, "sound/missing.wav", std::nullopt, 1.0f);
    testing::internal::CaptureStderr();
    play(rig, pack.pack());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(rig.m.cues_played, 2u);
    EXPECT_EQ(rig.m.level_sound_samples, 2205u);

    // After the next map load it is tried again.
    test::TestPack bare({{"models/zurod.tik", test::bytes_of("TIKI\n")}});
    std::vector<MapEntity> none;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    load_level_sounds(rig.m, bare.pack(), LevelSoundRequest{"next", none, {}});
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    queue_sound_cue(rig.m, "sound/missing.wav", std::nullopt, 1.0f);
    testing::internal::CaptureStderr();
    play(rig, pack.pack());
    EXPECT_TRUE(testing::internal::GetCapturedStderr().starts_with("Requested audio unavailable: sound/missing.wav: "));

    // Without output the queue is emptied and nothing plays.
    rig.m.pending_cues.push_back(SoundCue{"sound/a.wav", std::nullopt, 1.0f});
    rig.m.output.reset();
    play(rig, pack.pack());
    EXPECT_TRUE(rig.m.pending_cues.empty());
}

TEST(PlayQueuedSounds, SoundsBeyondTheCatalogueLimitPlayUncached) {
    test::TestPack pack = cue_pack();
    test::MixRig rig;
    rig.m.level_sound_samples = LEVEL_SOUND_SAMPLE_LIMIT - 2000;
    queue_sound_cue(rig.m, "sound/a.wav", std::nullopt, 1.0f);
    play(rig, pack.pack());
    EXPECT_EQ(rig.m.cues_played, 1u);
    EXPECT_FALSE(rig.m.level_sounds.contains("sound/a.wav"));
    EXPECT_EQ(rig.m.level_sound_samples, LEVEL_SOUND_SAMPLE_LIMIT - 2000);
}

struct SlotStep {
    const char* path;
    float wait;         // seconds of frames before this cue
    bool starts;
    std::uint8_t slot;  // the class in the slot afterwards
};

TEST(ExclusiveVoice, ClassesDecideWhoSpeaks) {
    test::TestPack pack = cue_pack();
    const std::vector<std::vector<SlotStep>> scripts = {
        // A pain sound while a death sound counts as busy does not play.
        {{"sound/character/zurod/death1.wav", 0.0f, true, 3}, {"sound/character/zurod/pain1.wav", 0.5f, false, 3}},
        // A death sound during a pain sound replaces it at once.
        {{"sound/character/zurod/pain1.wav", 0.0f, true, 0}, {"sound/character/zurod/death1.wav", 0.1f, true, 3}},
        // A second pain sound within 1.2 s of the first does not play; later it does.
        {{"sound/character/zurod/pain1.wav", 0.0f, true, 0},
         {"sound/character/zurod/pain_strong1.wav", 1.0f, false, 0},
         {"sound/character/zurod/pain_strong1.wav", 0.25f, true, 0}},
    };
    for (const auto& script : scripts) {
        test::MixRig rig;
        for (const SlotStep& step : script) {
            SCOPED_TRACE(step.path);
            for (float t = 0.0f; t < step.wait; t += 0.05f) {
                update_sound_manager(rig.m, SoundFrame{0.05f, 0.05f, Vec3(0), 0.0f, false, false});
            }
            const std::uint64_t before = rig.m.cues_played;
            queue_sound_cue(rig.m, step.path, std::nullopt, 1.0f);
            play(rig, pack.pack());
            EXPECT_EQ(rig.m.cues_played - before, step.starts ? 1u : 0u);
            EXPECT_EQ(rig.m.exclusive_class, step.slot);
            EXPECT_TRUE(rig.m.exclusive_voice);
        }
        EXPECT_TRUE(rig.m.world_sounds.empty());
    }
    // A placed voice line is an ordinary world sound.
    test::MixRig rig;
    queue_sound_cue(rig.m, "sound/character/zurod/pain1.wav", Vec3(50, 0, 0), 1.0f);
    play(rig, pack.pack());
    EXPECT_FALSE(rig.m.exclusive_voice);
    EXPECT_EQ(rig.m.world_sounds.size(), 1u);
    EXPECT_EQ(rig.m.exclusive_class, NO_VOICE_CLASS);
}

TEST(WorldSounds, TheThirtyThirdStopsTheOldest) {
    test::TestPack pack = cue_pack();
    test::MixRig rig;
    for (int i = 0; i < 33; ++i) queue_sound_cue(rig.m, "sound/a.wav", Vec3(static_cast<float>(i), 0, 0), 1.0f);
    play(rig, pack.pack());
    ASSERT_EQ(rig.m.world_sounds.size(), 32u);
    EXPECT_EQ(rig.m.world_sounds.front().position, Vec3(1, 0, 0));
    EXPECT_EQ(rig.m.world_sounds.back().position, Vec3(32, 0, 0));
    EXPECT_EQ(rig.m.cues_played, 33u);
}

TEST(WorldSounds, LevelsByDistanceAndEndWhenPlayed) {
    test::TestPack pack = cue_pack();
    test::MixRig rig;
    rig.m.effects_volume = 1.0f;
    queue_sound_cue(rig.m, "sound/a.wav", Vec3(960, 0, 0), 1.0f);
    queue_sound_cue(rig.m, "sound/a.wav", Vec3(0, -1536, 0), 1.0f);
    queue_sound_cue(rig.m, "sound/a.wav", std::nullopt, 0.5f);
    play(rig, pack.pack());
    update_sound_manager(rig.m, SoundFrame{0.0f, 0.0f, Vec3(0), 0.0f, false, false});
    ASSERT_EQ(rig.m.world_sounds.size(), 3u);
    EXPECT_FLOAT_EQ(rig.m.world_sounds[0].voice.volume(), 0.5f * 0.7f);
    EXPECT_FLOAT_EQ(rig.m.world_sounds[1].voice.volume(), 0.0f);
    EXPECT_FLOAT_EQ(rig.m.world_sounds[1].gains->right.load(), 1.0f);
    EXPECT_FLOAT_EQ(rig.m.world_sounds[2].voice.volume(), 0.5f * 0.7f);
    EXPECT_FLOAT_EQ(rig.m.world_sounds[2].gains->left.load(), 0.70710677f);
    update_sound_manager(rig.m, SoundFrame{0.1f, 0.1f, Vec3(0), 0.0f, true, false});
    EXPECT_TRUE(rig.m.world_sounds[0].voice.is_paused());
    // Played out (the filter's echo tail included), they are dropped.
    update_sound_manager(rig.m, SoundFrame{0.0f, 0.0f, Vec3(0), 0.0f, false, false});
    rig.energy(44100);
    update_sound_manager(rig.m, SoundFrame{0.0f, 0.0f, Vec3(0), 0.0f, false, false});
    EXPECT_TRUE(rig.m.world_sounds.empty());
}

TEST(Occlusion, ABlockedSoundClosesInAndItsCutoffFalls) {
    test::TestPack pack = cue_pack();
    test::MixRig rig;
    queue_sound_cue(rig.m, "sound/a.wav", Vec3(300, 0, 0), 1.0f);  // behind the wall
    queue_sound_cue(rig.m, "sound/a.wav", Vec3(-300, 0, 0), 1.0f);  // in the open
    queue_sound_cue(rig.m, "sound/a.wav", Vec3(20, 0, 0), 1.0f);    // too near to trace
    play(rig, pack.pack(), 0.0f, walled_world());
    EXPECT_EQ(occlusion_trace(walled_world(), Vec3(0), Vec3(300, 0, 0), 300.0f), 1.0f);
    EXPECT_EQ(occlusion_trace(walled_world(), Vec3(0), Vec3(-300, 0, 0), 300.0f), 0.0f);
    // 1 - exp(-12 t) reaches a half after ln 2 / 12 = 0.0578 s.
    play(rig, pack.pack(), std::log(2.0f) / 12.0f, walled_world());
    EXPECT_NEAR(rig.m.world_sounds[0].occlusion, 0.5f, 1e-5f);
    EXPECT_NEAR(rig.m.world_sounds[0].filter->cutoff.load(), 9750.0f, 0.2f);
    EXPECT_EQ(rig.m.world_sounds[1].occlusion, 0.0f);
    EXPECT_EQ(rig.m.world_sounds[1].filter->cutoff.load(), 18000.0f);
    EXPECT_EQ(rig.m.world_sounds[2].occlusion, 0.0f);
    // The filter loses 70 % of a fully occluded level.
    rig.m.world_sounds[0].occlusion = 1.0f;
    rig.m.effects_volume = 1.0f;
    update_sound_manager(rig.m, SoundFrame{0.0f, 0.0f, Vec3(0), 0.0f, false, false});
    EXPECT_FLOAT_EQ(rig.m.world_sounds[0].voice.volume(), 0.3f * 0.7f);
    // Under water every placed sound is muffled alike.
    play_queued_sounds(rig.m, pack.pack(), walled_world(), Vec3(0), true, 0.016f);
    EXPECT_EQ(rig.m.world_sounds[1].filter->cutoff.load(), 650.0f);
    EXPECT_FLOAT_EQ(rig.m.world_sounds[1].filter->echo.load(), rig.m.echo_level * 0.04f);
}

TEST(Occlusion, SpeakersAreTracedTenTimesASecondWithinTheirReach) {
    test::MixRig rig;
    auto make = [&](Vec3 origin, float min_dist) {
        Speaker s;
        s.sound = "sound/a.wav";
        s.origin = origin;
        s.min_dist = min_dist;
        rig.m.speaker_voices.push_back(SpeakerVoice{s, *rig.m.open_voice(0.0f), DecodedSound{},
                                                    std::make_shared<ChannelGains>(),
                                                    std::make_shared<acoustics::FilterParams>(), 0.0f, 0.0f});
    };
    make(Vec3(300, 0, 0), 256.0f);  // behind the wall, within reach
    make(Vec3(300, 0, 0), 50.0f);   // behind the wall, out of reach
    test::TestPack pack = cue_pack();
    play(rig, pack.pack(), 0.016f, walled_world());
    EXPECT_FLOAT_EQ(rig.m.speaker_voices[0].occlusion, 0.6f);
    EXPECT_EQ(rig.m.speaker_voices[1].occlusion, 0.0f);
    EXPECT_FLOAT_EQ(rig.m.speaker_voices[0].filter->cutoff.load(), 18000.0f - 16500.0f * 0.6f);
    // Not again until a tenth of a second has passed.
    play(rig, pack.pack(), 0.05f, walled_world());
    EXPECT_FLOAT_EQ(rig.m.speaker_voices[0].occlusion, 0.6f);
    play(rig, pack.pack(), 0.06f, walled_world());
    EXPECT_FLOAT_EQ(rig.m.speaker_voices[0].occlusion, 0.84f);
}

TEST(Footsteps, EverySeventyTwoUnitsOnTheGround) {
    test::MixRig rig;
    for (int i = 0; i < 10; ++i) update_footsteps(rig.m, 10.0f, true, false, false);
    EXPECT_EQ(rig.m.footsteps, 1u);
    EXPECT_FLOAT_EQ(rig.m.step_distance, 28.0f);
    ASSERT_EQ(rig.m.pending_cues.size(), 1u);
    EXPECT_EQ(rig.m.pending_cues[0].path, "sound/character/zurod/footstep1.wav");
    for (int i = 0; i < 5; ++i) update_footsteps(rig.m, 10.0f, true, false, false);
    EXPECT_EQ(rig.m.pending_cues.back().path, "sound/character/zurod/footstep2.wav");
    // A long move or the air resets the count; jumps and landings are counted.
    update_footsteps(rig.m, 40.0f, true, false, false);
    EXPECT_EQ(rig.m.step_distance, 0.0f);
    update_footsteps(rig.m, 10.0f, false, true, false);
    update_footsteps(rig.m, 10.0f, true, false, true);
    EXPECT_EQ(rig.m.jumps, 1u);
    EXPECT_EQ(rig.m.landings, 1u);
    EXPECT_EQ(rig.m.step_distance, 10.0f);
    EXPECT_EQ(rig.m.pending_cues[rig.m.pending_cues.size() - 2].path, "sound/character/zurod/jump.wav");
    EXPECT_EQ(rig.m.pending_cues.back().path, "sound/character/zurod/small_land.wav");
}

struct WaterCase {
    std::uint8_t from;
    std::uint8_t to;
    std::vector<std::string> cues;
};

TEST(WaterTransition, CuesByLevel) {
    const WaterCase cases[] = {
        {0, 3, {"sound/weapon/mallet/mallet_ball_bounce.wav", "sound/character/zurod/submerge.wav"}},
        {0, 1, {"sound/weapon/mallet/mallet_ball_bounce.wav"}},
        {3, 0, {"sound/character/zurod/splash1.wav", "sound/character/zurod/gasp1.wav"}},
        {3, 2, {"sound/character/zurod/gasp1.wav"}},
        {2, 3, {"sound/character/zurod/submerge.wav"}},
        {1, 2, {}},
    };
    for (const WaterCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        test::MixRig rig;
        play_water_transition(rig.m, c.from, c.to);
        std::vector<std::string> got;
        for (const SoundCue& cue : rig.m.pending_cues) got.push_back(cue.path);
        EXPECT_EQ(got, c.cues);
    }
}

TEST(PlayerSounds, PainByLossAndTheSwimLoop) {
    test::TestPack pack = cue_pack();
    test::MixRig rig;
    update_player_sounds(rig.m, pack.pack(), 100.0f, false, false, false);
    EXPECT_TRUE(rig.m.pending_cues.empty());  // the first call only looks
    update_player_sounds(rig.m, pack.pack(), 85.0f, false, false, false);
    update_player_sounds(rig.m, pack.pack(), 65.0f, false, false, false);
    update_player_sounds(rig.m, pack.pack(), 60.0f, false, true, false);
    update_player_sounds(rig.m, pack.pack(), 50.0f, false, true, true);  // drowning: no pain cue
    ASSERT_EQ(rig.m.pending_cues.size(), 3u);
    EXPECT_EQ(rig.m.pending_cues[0].path, "sound/character/zurod/pain1.wav");
    EXPECT_FLOAT_EQ(rig.m.pending_cues[0].volume, 0.7f);
    EXPECT_EQ(rig.m.pending_cues[1].path, "sound/character/zurod/pain_strong1.wav");
    EXPECT_EQ(rig.m.pending_cues[2].path, "sound/character/zurod/pain_water1.wav");

    // Back to life frees the voice slot.
    rig.m.exclusive_class = 3;
    rig.m.exclusive_busy = 1.0f;
    update_player_sounds(rig.m, pack.pack(), 0.0f, false, false, false);
    update_player_sounds(rig.m, pack.pack(), 100.0f, false, false, false);
    EXPECT_EQ(rig.m.exclusive_class, NO_VOICE_CLASS);
    EXPECT_EQ(rig.m.exclusive_busy, 0.0f);

    update_player_sounds(rig.m, pack.pack(), 100.0f, true, false, false);
    ASSERT_TRUE(rig.m.swim_loop);
    rig.m.effects_volume = 1.0f;
    update_sound_manager(rig.m, SoundFrame{0.0f, 0.0f, Vec3(0), 0.0f, false, false});
    EXPECT_FLOAT_EQ(rig.m.swim_loop->volume(), 0.24f);
    rig.energy(22050);
    EXPECT_FALSE(rig.m.swim_loop->empty());  // it loops
    update_player_sounds(rig.m, pack.pack(), 100.0f, false, false, false);
    EXPECT_FALSE(rig.m.swim_loop);
    // A missing swim sound leaves the loop absent.
    test::TestPack bare({{"sound/a.wav", test::tone_wav(100)}});
    update_player_sounds(rig.m, bare.pack(), 100.0f, true, false, false);
    EXPECT_FALSE(rig.m.swim_loop);
}

}  // namespace
}  // namespace orr::audio
