// A map's sounds loaded into a manager whose mixer the test pulls itself (no
// device): the catalogue, the speaker voices and their per-frame levels.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio/music.hpp"
#include "audio/update.hpp"
#include "audio/world/level_sounds.hpp"
#include "fixturepack/wav.hpp"
#include "materials/test_pack.hpp"
#include "mix_rig.hpp"

namespace orr::audio {
namespace {

fixturepack::Bytes tone(std::uint32_t ms, std::uint32_t rate, double hz = 440.0) {
    fixturepack::SoundSpec spec;
    spec.duration_ms = ms;
    spec.rate = rate;
    spec.frequency = hz;
    Result<fixturepack::Bytes> b = fixturepack::write_wav(spec);
    EXPECT_TRUE(b);
    return b ? *b : fixturepack::Bytes{};
}

const char* ZUROD_TIK =
    "TIKI\nsetup\n{\n path models\n}\nanimations\n{\n"
    " walk_nowep walk.ska\n {\n  client\n  {\n   entry sound sound/character/zurod/step_a.wav\n  }\n }\n"
    " unused unused.ska\n {\n  client\n  {\n   entry sound sound/character/zurod/unused.wav\n  }\n }\n"
    "}\n";

// The test rig, loading a map's sounds with one player clip.
struct Rig : test::MixRig {
    std::vector<std::string> clips{std::string("walk_nowep")};

    void load(AssetPack& pack, std::string_view map, const std::vector<MapEntity>& entities = {}) {
        load_level_sounds(m, pack, LevelSoundRequest{map, entities, clips});
    }
};

test::TestPack demo_pack(const std::string& snd) {
    return test::TestPack({
        {"maps/room.snd", test::bytes_of(snd)},
        {"models/zurod.tik", test::bytes_of(ZUROD_TIK)},
        {"sound/amb/hum.wav", tone(500, 22050)},
        {"sound/amb/drip.wav", tone(100, 22050)},
        {"sound/character/zurod/footstep1.wav", tone(100, 22050)},
        {"sound/character/zurod/step_a.wav", tone(100, 22050)},
        {"sound/character/zurod/unused.wav", tone(100, 22050)},
        {"sound/item/pickup.wav", fixturepack::Bytes{1, 2, 3}},
    });
}

TEST(LevelSounds, CatalogueSpeakersAndSummary) {
    test::TestPack pack = demo_pack(
        "spawn TriggerSpeaker origin \"100 0 0\" sound sound/amb/hum.wav spawnflags 1\n"
        "spawn RandomSpeaker origin \"0 0 0\" sound sound/amb/drip.wav\n"
        "spawn RandomSpeaker origin \"0 0 0\" sound sound/amb/missing.wav\n");
    Rig rig;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rig.load(pack.pack(), "room", {MapEntity{{"sound_move", "sound/amb/hum.wav"}}});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // 3 speaker sounds, 22 player effects, 1 clip sound, 122 preloads; 4 exist.
    EXPECT_EQ(out, "Audio room: 2 ambient emitters, 1 player effects, 144 unavailable files\n");
    EXPECT_EQ(rig.m.audio_status, "144 sound files unavailable");
    EXPECT_NE(err.find("Sound unavailable: sound/amb/missing.wav: "), std::string::npos);
    EXPECT_NE(err.find("Sound unavailable: sound/item/pickup.wav: "), std::string::npos);
    EXPECT_EQ(err.find("unused.wav"), std::string::npos);
    EXPECT_EQ(rig.m.level_sounds.size(), 4u);
    EXPECT_TRUE(rig.m.level_sounds.contains("sound/character/zurod/step_a.wav"));
    EXPECT_EQ(rig.m.level_sound_samples, 11025u + 2205u * 3u);
    ASSERT_EQ(rig.m.player_effects.size(), 22u);
    EXPECT_TRUE(rig.m.player_effects[0]);
    EXPECT_FALSE(rig.m.player_effects[1]);
    // The looping speaker plays at once; the random one waits.
    EXPECT_FALSE(rig.m.speaker_voices[0].voice.empty());
    EXPECT_TRUE(rig.m.speaker_voices[1].voice.empty());

    // A second map keeps nothing of the first.
    test::TestPack bare({{"models/zurod.tik", test::bytes_of(ZUROD_TIK)}});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rig.load(bare.pack(), "next");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Audio next: 0 ambient emitters, 0 player effects, 145 unavailable files\n");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(rig.m.level_sounds.empty());
    EXPECT_TRUE(rig.m.speaker_voices.empty());
}

TEST(LevelSounds, ErrorsAndNoOutput) {
    test::TestPack no_model({{"maps/room.snd", test::bytes_of("")}});
    Rig rig;
    rig.m.audio_status = "Sound ready";
    testing::internal::CaptureStderr();
    rig.load(no_model.pack(), "room");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("Audio level error in room: ")) << err;
    EXPECT_EQ(rig.m.audio_status, "Some level audio could not be loaded");
    EXPECT_TRUE(rig.m.level_sounds.empty());
    EXPECT_EQ(rig.m.player_effects.size(), 4u);

    test::TestPack bad_row = demo_pack("spawn RandomSpeaker origin\n");
    testing::internal::CaptureStderr();
    rig.load(bad_row.pack(), "room");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Audio level error in room: Invalid sound manager row\n");

    // Without an output nothing is read and the status stays.
    SoundManager silent;
    silent.audio_status = "Sound disabled by launch option";
    test::TestPack pack = demo_pack("");
    std::vector<std::string> clips;
    testing::internal::CaptureStdout();
    load_level_sounds(silent, pack.pack(), LevelSoundRequest{"room", {}, clips});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(silent.audio_status, "Sound disabled by launch option");
    EXPECT_EQ(silent.player_effects.size(), 4u);
}

TEST(SpeakerRandom, XorshiftFromTheSeed) {
    std::uint32_t x = SPEAKER_RNG_SEED;
    EXPECT_EQ(next_speaker_random(x), 0.08561545610427856f);
    EXPECT_EQ(x, 367715713u);
    EXPECT_EQ(next_speaker_random(x), 0.382915735244751f);
    EXPECT_EQ(next_speaker_random(x), 0.9099143147468567f);
    EXPECT_EQ(x, 3908052293u);
}

struct FalloffCase {
    float distance;
    float volume;
};

TEST(SpeakerLevels, FalloffAndPanning) {
    for (const FalloffCase& c : std::vector<FalloffCase>{{0, 1}, {256, 1}, {640, 0.5f}, {1024, 0}, {5000, 0}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_FLOAT_EQ(speaker_falloff(c.distance, 256.0f), c.volume);
    }
    const float half_pi = std::numbers::pi_v<float> / 2;
    // Facing +y, a speaker on +x is on the right.
    StereoGains right = place_in_stereo(Vec3(0), std::sin(half_pi), std::cos(half_pi), Vec3(100, 0, 0));
    EXPECT_NEAR(right.left, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(right.right, 1.0f);
    StereoGains ahead = place_in_stereo(Vec3(0), 0.0f, 1.0f, Vec3(100, 0, 0));
    EXPECT_EQ(ahead.left, 0.70710677f);
    EXPECT_EQ(ahead.right, 0.70710677f);
    StereoGains close = place_in_stereo(Vec3(0), 1.0f, 0.0f, Vec3(0.0005f, 0, 0));
    EXPECT_EQ(close.left, 0.70710677f);
}

TEST(SpeakerMix, EnergyFollowsTheYawAndLevelsTheDistance) {
    test::TestPack pack = demo_pack("spawn TriggerSpeaker origin \"100 0 0\" sound sound/amb/hum.wav spawnflags 1\n");
    Rig rig;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rig.load(pack.pack(), "room");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    struct YawCase {
        float yaw;
        int side;  // -1 left louder, 0 equal, 1 right louder
    };
    const float half_pi = std::numbers::pi_v<float> / 2;
    for (const YawCase& c : std::vector<YawCase>{{0.0f, 0}, {half_pi, 1}, {-half_pi, -1}, {half_pi / 2, 1}}) {
        SCOPED_TRACE(c.yaw);
        update_sound_manager(rig.m, SoundFrame{0.016f, 0.016f, Vec3(0), c.yaw, false, false});
        rig.energy(300);  // let the new controls reach the voice
        const auto [l, r] = rig.energy(4410);
        EXPECT_GT(l + r, 1.0);
        if (c.side == 0) { EXPECT_NEAR(l / r, 1.0, 1e-3); }
        if (c.side > 0) { EXPECT_LT(l, r * 0.2); }
        if (c.side < 0) { EXPECT_LT(r, l * 0.2); }
    }
    struct LevelCase {
        float distance;
        float volume;
    };
    for (const LevelCase& c : std::vector<LevelCase>{{0, 0.35f}, {256, 0.35f}, {640, 0.175f}, {1024, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        update_sound_manager(rig.m, SoundFrame{0.016f, 0.016f, Vec3(100 - c.distance, 0, 0), 0.0f, false, false});
        EXPECT_FLOAT_EQ(rig.m.speaker_voices[0].voice.volume(), c.volume);
    }
    // Muted: silent but still placed.
    rig.m.muted = true;
    update_sound_manager(rig.m, SoundFrame{0.016f, 0.016f, Vec3(0), 0.0f, false, false});
    EXPECT_EQ(rig.m.speaker_voices[0].voice.volume(), 0.0f);
    // The loop restarts without a gap: half a second of sound, two seconds pulled.
    rig.m.muted = false;
    update_sound_manager(rig.m, SoundFrame{0.016f, 0.016f, Vec3(0), 0.0f, false, false});
    rig.energy(300);
    for (int tenth = 0; tenth < 20; ++tenth) EXPECT_GT(rig.energy(4410).first, 1.0) << tenth;
    // Paused: the voice holds.
    update_sound_manager(rig.m, SoundFrame{0.016f, 0.016f, Vec3(0), 0.0f, true, false});
    rig.energy(300);
    EXPECT_EQ(rig.energy(4410).first, 0.0);
}

TEST(SpeakerMix, RandomReplaysAfterTheirCountdown) {
    test::TestPack pack = demo_pack("spawn RandomSpeaker origin \"10 0 0\" sound sound/amb/drip.wav mindelay 1 maxdelay 2\n");
    Rig rig;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rig.load(pack.pack(), "room");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    SpeakerVoice& v = rig.m.speaker_voices.at(0);
    // The first countdown came from the seed's first draw.
    EXPECT_FLOAT_EQ(v.countdown, 1.0f + 0.08561545610427856f);
    const std::uint32_t before = rig.m.speaker_rng;
    float elapsed = 0.0f;
    while (v.voice.empty() && elapsed < 5.0f) {
        update_sound_manager(rig.m, SoundFrame{0.1f, 0.1f, Vec3(0), 0.0f, false, false});
        elapsed += 0.1f;
    }
    EXPECT_NEAR(elapsed, 1.1f, 1e-4f);
    // Two draws when it expired: the next countdown uses the first.
    std::uint32_t x = before;
    const float u1 = next_speaker_random(x);
    next_speaker_random(x);
    EXPECT_EQ(rig.m.speaker_rng, x);
    EXPECT_FLOAT_EQ(v.countdown, 1.0f + u1);
    // The one-shot plays and ends (0.1 s of sound, 0.5 s of echo tail).
    EXPECT_GT(rig.energy(4410).first, 0.0);
    rig.energy(44100);
    EXPECT_TRUE(v.voice.empty());
}

test::TestPack music_pack(const std::string& mus) {
    return test::TestPack({
        {"sound/music/room.mus", test::bytes_of(mus)},
        {"models/zurod.tik", test::bytes_of(ZUROD_TIK)},
        // Wave data under an MP3 name: the decoder goes by the content.
        {"sound/music/calm.mp3", tone(1000, 22050, 200.0)},
        {"sound/music/fight.mp3", tone(1000, 22050, 300.0)},
        {"sound/amb/hum.wav", tone(500, 22050)},
    });
}

SoundFrame frame_of(float dt) { return SoundFrame{dt, dt, Vec3(0), 0.0f, false, false}; }

TEST(Music, FadeInDuckAndFadeOut) {
    test::TestPack pack = music_pack("path sound/music\nnormal calm.mp3\naction fight.mp3\n!normal fadetime 4\n"
                                     "!normal loop\n!action volume 0.5\n");
    Rig rig;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rig.load(pack.pack(), "room");
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(out.starts_with("Music normal: sound/music/calm.mp3 (loop=true, fade=4s)\n")) << out;
    ASSERT_TRUE(rig.m.music);
    // A long frame counts 0.25 s; the track reaches full level at 4 s.
    update_sound_manager(rig.m, frame_of(1.0f));
    EXPECT_FLOAT_EQ(rig.m.music->voice.volume(), 0.5f * 0.25f / 4.0f);
    for (int i = 0; i < 15; ++i) update_sound_manager(rig.m, frame_of(0.25f));
    EXPECT_FLOAT_EQ(rig.m.music->voice.volume(), 0.5f);
    // Paused: nothing advances.
    update_sound_manager(rig.m, SoundFrame{0.25f, 0.0f, Vec3(0), 0.0f, true, false});
    EXPECT_FLOAT_EQ(rig.m.music_elapsed, 4.0f);
    EXPECT_TRUE(rig.m.music->voice.is_paused());
    // A dialogue line ducks the music to 0.4 of its level.
    rig.m.dialogue_voice = rig.m.open_voice(0.7f);
    rig.m.dialogue_voice->append(std::make_unique<Pcm>(std::make_shared<const std::vector<float>>(100000, 0.1f), 22050,
                                                       std::make_shared<ChannelGains>(), false));
    update_sound_manager(rig.m, frame_of(0.0f));
    EXPECT_FLOAT_EQ(rig.m.music->voice.volume(), 0.5f * 0.4f);
    stop_dialogue_voice(rig.m);
    update_sound_manager(rig.m, frame_of(0.0f));
    EXPECT_FLOAT_EQ(rig.m.music->voice.volume(), 0.5f);
    // The same track again does not restart; another one fades the first out.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(play_scene_music(rig.m, pack.pack(), "normal"));
    ASSERT_TRUE(play_scene_music(rig.m, pack.pack(), "unknown"));
    ASSERT_TRUE(play_scene_music(rig.m, pack.pack(), "action"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Music action: sound/music/fight.mp3 (loop=false, fade=0s)\n");
    ASSERT_EQ(rig.m.fading_music.size(), 1u);
    EXPECT_FLOAT_EQ(rig.m.fading_music[0].start_volume, 1.0f);
    EXPECT_FLOAT_EQ(rig.m.fading_music[0].fadetime, 4.0f);
    update_sound_manager(rig.m, frame_of(0.25f));
    EXPECT_FLOAT_EQ(rig.m.music->voice.volume(), 0.25f);
    EXPECT_FLOAT_EQ(rig.m.fading_music[0].voice.volume(), 0.5f * (1.0f - 0.25f / 4.0f));
    for (int i = 0; i < 15; ++i) update_sound_manager(rig.m, frame_of(0.25f));
    EXPECT_TRUE(rig.m.fading_music.empty());
    // The mix holds the music.
    EXPECT_GT(rig.energy(4410).first, 0.0);
}

TEST(Music, ScriptWithoutPathDropsTheLevelAudio) {
    test::TestPack pack = music_pack("normal calm.mp3\n");
    Rig rig;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rig.load(pack.pack(), "room");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("Audio level error in room: ")) << err;
    EXPECT_NE(err.find("/calm.mp3"), std::string::npos) << err;
    EXPECT_EQ(rig.m.audio_status, "Some level audio could not be loaded");
    EXPECT_TRUE(rig.m.level_sounds.empty());
    EXPECT_EQ(rig.m.music_script.at("normal").file, "/calm.mp3");
}

TEST(Music, AThirdFadingTrackCutsTheOldest) {
    SoundManager m;
    GameMixer mixer;
    m.output = AudioOutputHandle{nullptr, mixer.handle()};
    for (int i = 0; i < 3; ++i) {
        m.music = PlayingMusic{*m.open_voice(0.0f), MusicTrack{"t" + std::to_string(i) + ".mp3", 1.0f, 2.0f, false}};
        m.music_elapsed = 1.0f;
        fade_out_music(m);
    }
    ASSERT_EQ(m.fading_music.size(), 2u);
    // Cut during its fade-in, a track fades out from the level it reached.
    EXPECT_FLOAT_EQ(m.fading_music[0].start_volume, 0.5f);
    EXPECT_FALSE(m.music);
}

}  // namespace
}  // namespace orr::audio
