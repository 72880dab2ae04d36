// The session's sounds: the power-up cue, the game update's one-shots, her
// step, breath and character events, and the world's music choice.
#include <gtest/gtest.h>

#include "audio/mix_rig.hpp"
#include "interaction/test_controller.hpp"
#include "session_fixture.hpp"
#include "viewer/session_sound.hpp"

namespace orr {
namespace {

struct PowerCase {
    const char* name;
    float rage;
    float tea;
    float invisible;
    std::optional<std::uint8_t> at_start;
    const char* cue;  // nullptr: none
};

TEST(PowerUpCue, APowerThatBecameActive) {
    const PowerCase cases[] = {
        {"rage taken", 10.0f, 0.0f, 0.0f, std::nullopt, "sound/item/ragebox/ragebox_power.wav"},
        {"ragebox while tea runs", 10.0f, 5.0f, 0.0f, 1, "sound/item/ragebox/ragebox_power.wav"},
        {"rage stays", 10.0f, 0.0f, 0.0f, 0, nullptr},
        {"tea taken", 0.0f, 5.0f, 0.0f, std::nullopt, "sound/item/tea/powerup.wav"},
        {"tea stays", 0.0f, 5.0f, 0.0f, 1, nullptr},
        {"tea under a running rage", 10.0f, 5.0f, 0.0f, 0, "sound/item/tea/powerup.wav"},
        {"invisibility taken", 0.0f, 0.0f, 3.0f, std::nullopt, "sound/item/orrimond/powerup.wav"},
        {"invisibility stays", 0.0f, 0.0f, 3.0f, 2, nullptr},
        {"no power", 0.0f, 0.0f, 0.0f, 0, nullptr},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stats stats;
        stats.powers.rage = c.rage;
        stats.powers.tea = c.tea;
        stats.invisible = c.invisible;
        const std::optional<std::string_view> cue = power_up_cue(stats, c.at_start);
        if (c.cue) {
            EXPECT_EQ(cue, c.cue);
        } else {
            EXPECT_FALSE(cue);
        }
    }
}

TEST(GameUpdateSounds, OutcomesHitsThenOnePickupSoundPerItem) {
    test::MixRig rig;
    GameUpdateSounds sounds;
    sounds.outcome.unplaced = {"sound/door.wav"};
    sounds.hits = {{"sound/character/duchess/pain1.wav", Vec3(1, 2, 3)}};
    sounds.pickups = 2;
    queue_game_update_sounds(rig.m, sounds);
    ASSERT_EQ(rig.m.pending_cues.size(), 4u);
    EXPECT_EQ(rig.m.pending_cues[0].path, "sound/door.wav");
    EXPECT_EQ(rig.m.pending_cues[1].position, Vec3(1, 2, 3));
    EXPECT_EQ(rig.m.pending_cues[2].path, "sound/item/essence/small/mtespu.wav");
    EXPECT_EQ(rig.m.pending_cues[3].path, "sound/item/essence/small/mtespu.wav");
    EXPECT_FALSE(rig.m.pending_cues[3].position);
}

struct StepCase {
    const char* name;
    Vec3 to;
    bool grounded;
    std::uint64_t jumps;
    std::uint64_t landings;
    std::uint8_t level;
    PlayerStepSounds expected;
};

TEST(PlayerStepSounds, WhatTheBodyDidInOneStep) {
    Player before = fresh_player_body(Vec3(10, 20, 0));
    before.jumps = 4;
    before.landings = 3;
    before.immersion.level = 1;
    const StepCase cases[] = {
        {"walked 10 on the ground", Vec3(16, 28, 0), true, 4, 3, 1, {10.0f, true, false, false, 1, 1}},
        {"stood still", Vec3(10, 20, 0), true, 4, 3, 1, {0.0f, true, false, false, 1, 1}},
        {"jumped off", Vec3(10, 20, 3), false, 5, 3, 1, {3.0f, false, true, false, 1, 1}},
        {"landed", Vec3(10, 20, -4), true, 4, 4, 1, {4.0f, true, false, true, 1, 1}},
        {"went under", Vec3(10, 20, -4), false, 4, 3, 3, {4.0f, false, false, false, 1, 3}},
        {"climbed out", Vec3(10, 20, 0), true, 4, 3, 0, {0.0f, true, false, false, 1, 0}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Player after = before;
        after.feet = c.to;
        after.grounded = c.grounded;
        after.jumps = c.jumps;
        after.landings = c.landings;
        after.immersion.level = c.level;
        EXPECT_EQ(player_step_sounds(before, after), c.expected);
    }
}

struct BreathCase {
    const char* name;
    std::uint8_t level;
    double submerged;
    bool shell;
    bool out;
};

TEST(OutOfBreath, TheAirOfTheHeadUnder) {
    const BreathCase cases[] = {
        {"4.9 s of 5", 3, 4.9, false, false},
        {"5 s of 5", 3, 5.0, false, true},
        {"6 s under", 3, 6.0, false, true},
        {"6 s with the extra air", 3, 6.0, true, false},
        {"20 s with the extra air", 3, 20.0, true, true},
        {"waist deep for a minute", 2, 60.0, false, false},
    };
    for (const BreathCase& c : cases) {
        SCOPED_TRACE(c.name);
        Player body = fresh_player_body(Vec3(0));
        body.immersion.level = c.level;
        body.breath.submerged = c.submerged;
        body.breath.shell = c.shell;
        EXPECT_EQ(out_of_breath(body), c.out);
    }
}

TEST(CharacterEvents, EachAtItsVolumeWithoutHerPainSounds) {
    test::MixRig rig;
    std::vector<CharacterEvent> events;
    events.push_back({"sound/character/zurod/wave.wav", std::nullopt});
    events.push_back({"sound/character/zurod/step_soft.wav",
                      AnimationEvent{event_command::Sound{"sound/character/zurod/step_soft.wav", 0.4f}}});
    events.push_back({"sound/character/zurod/pain1.wav",
                      AnimationEvent{event_command::Sound{"sound/character/zurod/pain1.wav", 1.0f}}});
    events.push_back({"", AnimationEvent{event_command::HideWeapon{true}}});
    events.push_back({"sound/character/zurod/gasp1.wav", std::nullopt});
    queue_character_events(rig.m, events);
    ASSERT_EQ(rig.m.pending_cues.size(), 3u);
    EXPECT_EQ(rig.m.pending_cues[0].path, "sound/character/zurod/wave.wav");
    EXPECT_EQ(rig.m.pending_cues[0].volume, 1.0f);
    EXPECT_EQ(rig.m.pending_cues[1].path, "sound/character/zurod/step_soft.wav");
    EXPECT_EQ(rig.m.pending_cues[1].volume, 0.4f);
    EXPECT_FALSE(rig.m.pending_cues[1].position);
    EXPECT_EQ(rig.m.pending_cues[2].path, "sound/character/zurod/gasp1.wav");
}

class MoodController : public interaction::test::TestController<MoodController> {
public:
    explicit MoodController(std::optional<interaction::MusicMood> mood) : mood_(mood) {}
    std::optional<interaction::MusicMood> music_mood() const override { return mood_; }

private:
    std::optional<interaction::MusicMood> mood_;
};

struct MoodCase {
    const char* name;
    std::vector<std::optional<interaction::MusicMood>> moods;
    std::optional<std::string> track;
};

TEST(WorldSoundIntake, TheFirstControllerThatNamesAMoodChoosesTheTrack) {
    using interaction::MusicMood;
    const MoodCase cases[] = {
        {"no controller", {}, std::nullopt},
        {"no mood", {std::nullopt}, std::nullopt},
        {"action", {MusicMood::Action}, "action"},
        {"the first that answers", {std::nullopt, MusicMood::Normal, MusicMood::Action}, "normal"},
        {"suspense", {MusicMood::Suspense, MusicMood::Action}, "suspense"},
    };
    for (const MoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        Result<interaction::World> built = interaction::build_world_from_entities(BspMap{});
        ASSERT_TRUE(built.has_value());
        interaction::World& world = *built;
        for (const auto& mood : c.moods) {
            world.controllers.push_back({nullptr, "m", std::nullopt, std::make_unique<MoodController>(mood)});
        }
        std::vector<audio::LoopRequest> loops{{std::nullopt, "sound/lift.wav", 7, Vec3(0)}};
        const audio::WorldSoundIntake intake = world_sound_intake(world, loops);
        EXPECT_EQ(intake.music_track, c.track);
        EXPECT_TRUE(intake.timelines.empty());
        ASSERT_EQ(loops.size(), 1u);
        EXPECT_EQ(loops[0].key, 7u);
    }
}

class SoundSession : public test::SessionTest {};

TEST_F(SoundSession, HerJumpLandingAndFootsteps) {
    // A jump where she stands, then a walk north.
    options.frames = 170;
    scripted[5] = {platform::KeyDown{' '}};
    scripted[6] = {platform::KeyUp{' '}};
    scripted[72] = {platform::KeyDown{'W'}};
    std::uint64_t footsteps = 0, jumps = 0, landings_at_start = 0, landings = 0;
    float walked = 0.0f;
    Vec3 start(0.0f);
    on_frame_end = [&](const ViewerState& s) {
        if (s.frame_count == 3) landings_at_start = s.sound.landings;
        if (s.frame_count == 70) {
            start = s.player.feet;
            jumps = s.sound.jumps;
            landings = s.sound.landings;
            EXPECT_EQ(s.sound.footsteps, 0u);
        }
        walked = length3(s.player.feet - start);
        footsteps = s.sound.footsteps;
    };
    auto r = run();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    EXPECT_EQ(jumps, 1u);
    EXPECT_EQ(landings, landings_at_start + 1);
    ASSERT_GT(walked, 144.0f);
    // One footstep every 72 units on the ground.
    EXPECT_GE(footsteps, 1u);
    EXPECT_LE(footsteps, static_cast<std::uint64_t>(walked / 72.0f));
}

}  // namespace
}  // namespace orr
