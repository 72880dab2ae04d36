#include "acting/acting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orr {
namespace {

// Clips of 1 s (10 frames of 0.1 s) unless named otherwise.
ActingState acting_with(std::vector<std::string> names) {
    ActingState a;
    for (const std::string& name : names) a.clips.emplace(name, ActingClip{10, 0.1f});
    return a;
}

constexpr ActingInputs STANDING{.full_body = true, .may_act = true, .interrupted = false, .weapon = 0};

// Steps whole seconds of 0.5 s frames; returns the clips that became current, in order.
std::vector<std::string> idle_for(ActingState& a, float seconds, ActingInputs in = STANDING) {
    std::vector<std::string> started;
    for (float t = 0.0f; t < seconds; t += 0.5f) {
        const std::optional<std::string> before = a.current;
        step_acting(a, 0.5f, in);
        if (a.current && a.current != before) started.push_back(*a.current);
    }
    return started;
}

TEST(ActingClips, TheClipNameRule) {
    for (const char* name : {"talk_01", "talk_04", "pain_front", "idle_base_01", "ready_2_base01", "talk_gnomes_03",
                             "knife_idle1", "buss_idle12", "idle_base_01_play2"})
        EXPECT_TRUE(is_acting_clip(name)) << name;
    for (const char* name : {"talk_05", "knife_idle", "knife_idlex", "run", "talk_gnomes_04", "idle_base_01_play"})
        EXPECT_FALSE(is_acting_clip(name)) << name;
    EXPECT_EQ(weapon_idle_prefix(2), "mallet_idle");
    EXPECT_EQ(weapon_idle_prefix(9), "idle_base_01_play");
    EXPECT_EQ(weapon_idle_prefix(14), "idle_base_01_play");
}

TEST(ActingIdle, ReadyAtTwentyFiveThenTheWeaponIdlesEveryFifteenSeconds) {
    ActingState a = acting_with({"ready_2_base01", "knife_idle2", "knife_idle1", "cards_idle1"});
    // The weapon key starts at 0: knife.
    EXPECT_TRUE(idle_for(a, 24.5f).empty());
    EXPECT_EQ(idle_for(a, 0.5f), std::vector<std::string>{"ready_2_base01"});
    // The ready clip plays its second; each 15 s of clip-free idling then
    // starts the next weapon idle (at about 16.5, 33, 49.5 and 66 s from here).
    const std::vector<std::string> later = idle_for(a, 70.0f);
    EXPECT_EQ(later, (std::vector<std::string>{"knife_idle1", "knife_idle2", "knife_idle1", "knife_idle2"}));
}

TEST(ActingIdle, WithoutWeaponIdlesTheTimerFallsBackAndNothingStarts) {
    ActingState a = acting_with({"ready_2_base01"});
    idle_for(a, 26.0f);
    ASSERT_FALSE(a.current);
    EXPECT_TRUE(idle_for(a, 60.0f).empty());
    EXPECT_GE(a.idle_time, 25.0f);
    EXPECT_LT(a.idle_time, 40.0f);
}

TEST(ActingSteps, WeaponChangesHitsGesturesAndUpperBodyOnly) {
    ActingState a = acting_with({"talk_01", "pain_front", "ready_2_base01"});
    a.requested_gesture = "talk_01";
    step_acting(a, 0.1f, STANDING);
    EXPECT_EQ(a.current, "talk_01");
    a.hurt = true;
    step_acting(a, 0.1f, STANDING);
    EXPECT_EQ(a.current, "pain_front");
    const float pain_time = a.time;
    a.hurt = true;
    step_acting(a, 0.1f, STANDING);
    EXPECT_EQ(a.current, "pain_front");
    EXPECT_FLOAT_EQ(a.time, pain_time + 0.1f);  // a second hit does not restart it
    ActingInputs upper = STANDING;
    upper.full_body = false;
    step_acting(a, 0.1f, upper);
    EXPECT_EQ(a.current, "pain_front");  // pain keeps running
    start_acting_clip(a, "talk_01");
    step_acting(a, 0.1f, upper);
    EXPECT_FALSE(a.current);  // the gesture does not start, the running clip stops
    a.requested_gesture.reset();
    idle_for(a, 10.0f);
    ActingInputs knife_to_cards = STANDING;
    knife_to_cards.weapon = 1;
    step_acting(a, 0.1f, knife_to_cards);
    EXPECT_EQ(a.idle_time, 0.0f);
    EXPECT_EQ(a.weapon_key, 1u);
    step_acting(a, 0.0f, STANDING);  // no time: nothing
    EXPECT_EQ(a.weapon_key, 1u);
}

TEST(ActingSteps, ATalkGestureEndsWhenItsRequestGoes) {
    ActingState a = acting_with({"talk_02"});
    a.requested_gesture = "talk_02";
    step_acting(a, 0.1f, STANDING);
    ASSERT_EQ(a.current, "talk_02");
    a.requested_gesture.reset();
    step_acting(a, 0.1f, STANDING);
    EXPECT_FALSE(a.current);
}

TEST(ActingBlend, FadesInAndOutOverAFifteenthOfASecond) {
    struct Case {
        float time, length, weight;
    };
    for (const Case& c : {Case{0.075f, 1.0f, 0.5f}, Case{0.925f, 1.0f, 0.5f}, Case{0.5f, 1.0f, 1.0f}, Case{0.0f, 1.0f, 0.0f},
                          Case{1.0f, 1.0f, 0.0f}, Case{0.05f, 0.1f, 1.0f / 9.0f}})
        EXPECT_NEAR(acting_clip_weight(c.time, c.length), c.weight, 1e-6f) << c.time << " of " << c.length;
    ActingState a = acting_with({});
    EXPECT_FALSE(acting_blend(a, true));
    a.idle_time = 27.0f;
    const auto base = acting_blend(a, true);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->clip, "idle_base_01");
    EXPECT_FLOAT_EQ(base->time, 2.0f);
    EXPECT_TRUE(base->loop);
    EXPECT_FALSE(acting_blend(a, false));
}

story::StoryRuntime playing(std::vector<std::pair<std::string, std::string>> lines, std::uint32_t current) {
    story::StoryRuntime story;
    story::Dialogue d{"talk", {}, false};
    for (const auto& [speaker, voice] : lines) {
        story::DialogueLine line;
        line.speaker = speaker;
        line.voice = voice;
        d.lines.push_back(line);
    }
    story.current = d;
    story.line = current;
    return story;
}

TEST(ZurodTalkClip, AHashOfTheVoicePathPicksTheGesture) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> lines;
        std::uint32_t line;
        std::optional<std::string> clip;
    };
    // "ab": 97 x 31 + 98 = 3105; 3105 mod 4 = 1, mod 3 = 0.
    const std::vector<Case> cases = {
        {{{"zurod", "ab"}}, 0, "talk_02"},
        {{{"player", "ab"}}, 0, "talk_02"},
        {{{"fakeplayer", "ab"}, {"village_gnome", "x"}}, 0, "talk_gnomes_01"},
        {{{"zurod", "ab"}, {"elder", "x"}}, 1, std::nullopt},
        {{{"queen", "ab"}}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        ActingState acting;
        acting.requested_gesture = "old";
        zurod_talk_clip(acting, playing(c.lines, c.line));
        EXPECT_EQ(acting.requested_gesture, c.clip);
    }
    ActingState idle;
    idle.requested_gesture = "old";
    zurod_talk_clip(idle, story::StoryRuntime{});
    EXPECT_FALSE(idle.requested_gesture);
}

}  // namespace
}  // namespace orr
