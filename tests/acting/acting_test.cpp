#include "acting/acting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/zurod_pack.hpp"
#include "core/rotation.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {
namespace {

SkeletalAnimation clip_of(std::size_t frames, float frame_time) {
    SkeletalAnimation clip;
    clip.frames.resize(frames);
    clip.frame_time = frame_time;
    return clip;
}

// Clips of 1 s (10 frames of 0.1 s) unless named otherwise.
ActingState acting_with(std::vector<std::string> names) {
    ActingState a;
    for (const std::string& name : names) a.clips.emplace(name, clip_of(10, 0.1f));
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


struct LoadedActing {
    Result<ActingState> acting;
    Skeleton skeleton;
};

// The fixture's Zurod with one change to her definition or her character text.
LoadedActing load_fixture(const std::function<void(test::ZurodSources&)>& change = {}) {
    test::ZurodSources sources = test::zurod_sources();
    if (change) change(sources);
    test::TestPack pack(test::zurod_entries(sources));
    LoadedActing out{make_error("not loaded"), {}};
    auto definition = load_skeletal_definition(pack.pack(), ACTING_MODEL);
    if (!definition) {
        out.acting = definition.error();
        return out;
    }
    auto bytes = read_asset_bytes(pack.pack(), definition->path + "/" + definition->skelmodel);
    EXPECT_TRUE(bytes);
    auto skeleton = parse_skeleton_file(*bytes);
    EXPECT_TRUE(skeleton) << skeleton.error().full();
    out.skeleton = *skeleton;
    out.acting = load_acting(pack.pack(), *definition, out.skeleton, {});
    return out;
}

TEST(ActingLoad, ThePerformanceClipsTheirPropAndEvents) {
    const LoadedActing loaded = load_fixture();
    ASSERT_TRUE(loaded.acting) << loaded.acting.error().full();
    const ActingState& a = *loaded.acting;
    std::vector<std::string> names;
    for (const auto& [name, clip] : a.clips) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"idle_base_01", "idle_base_01_play1", "pain_front", "ready_2_base01",
                                               "talk_01", "talk_02", "talk_03", "talk_04", "talk_gnomes_01",
                                               "talk_gnomes_02", "talk_gnomes_03"}));
    EXPECT_FLOAT_EQ(clip_length(a.clips.at("talk_02")), 1.2f);
    ASSERT_EQ(a.attachments.size(), 1u);
    const ActingProp& cube = a.attachments.at("zurod/toy_cube");
    ASSERT_EQ(cube.model.surfaces.size(), 1u);
    EXPECT_EQ(cube.model.surfaces[0].frames->at(0).size(), 8u);
    EXPECT_TRUE(cube.textures.empty());  // no loader, no textures
    EXPECT_FALSE(a.current);
    EXPECT_EQ(a.idle_time, 0.0f);
}

TEST(ActingLoad, EachBrokenPieceEndsLoadingWithItsError) {
    struct Case {
        const char* what;
        std::function<void(test::ZurodSources&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"tag the skeleton lacks",
         [](test::ZurodSources& s) { test::replace_once(s.tik, "tag_ball_linked 1", "tag_pocket 1"); },
         "Missing idle attachment tag tag_pocket"},
        {"clip file missing",
         [](test::ZurodSources& s) { test::replace_once(s.character, "clip talk_03 ", "clip talk_33 "); },
         "talk_03.ska"},
        {"prop missing",
         [](test::ZurodSources& s) { test::replace_once(s.tik, "entry attachmodel models/zurod/toy_cube.tik",
                                                         "entry attachmodel models/zurod/toy_ball.tik"); },
         "toy_ball"},
        {"clip that is no skeletal clip",
         [](test::ZurodSources& s) { test::replace_once(s.tik, " pain_front pain_front.ska", " pain_front toy_cube.tan"); },
         "Clip pain_front"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedActing loaded = load_fixture(c.change);
        ASSERT_FALSE(loaded.acting);
        EXPECT_NE(loaded.acting.error().full().find(c.message), std::string::npos) << loaded.acting.error().full();
    }
}

TEST(ActingLoad, TheIdlePlayHoldsItsCubeUntilFrameThirtyAndQueuesItsEvents) {
    LoadedActing loaded = load_fixture();
    ASSERT_TRUE(loaded.acting) << loaded.acting.error().full();
    ActingState& a = *loaded.acting;
    std::uint32_t hand = 0;
    while (loaded.skeleton.bones[hand].name != "tag_ball_linked") ++hand;
    a.weapon_key = 10;
    start_acting_clip(a, "idle_base_01_play1");
    ActingInputs standing{.full_body = true, .may_act = true, .interrupted = false, .weapon = 10};
    step_acting(a, 0.5f, standing);
    ASSERT_EQ(a.queued_events.size(), 1u);  // the attach at entry
    EXPECT_EQ(a.queued_events[0].clip, "idle_base_01_play1");
    EXPECT_TRUE(std::holds_alternative<event_command::AttachModel>(a.queued_events[0].event.command));
    auto held = active_acting_attachments(a, loaded.skeleton);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].bone, hand);
    EXPECT_EQ(held[0].prop, &a.attachments.at("zurod/toy_cube"));
    EXPECT_FLOAT_EQ(held[0].time, 0.5f);
    step_acting(a, 1.1f, standing);  // past frame 30 (1.5 s)
    ASSERT_EQ(a.queued_events.size(), 2u);
    EXPECT_FLOAT_EQ(a.queued_events[1].time, 1.5f);
    EXPECT_TRUE(active_acting_attachments(a, loaded.skeleton).empty());
    a.current.reset();
    EXPECT_TRUE(active_acting_attachments(a, loaded.skeleton).empty());
}

// A clip of 1 s whose every frame turns bone 0 a quarter about z and lifts bone 1.
SkeletalAnimation turning_clip() {
    SkeletalAnimation clip = clip_of(10, 0.1f);
    for (AnimationFrame& f : clip.frames)
        f.bones = {Transform{quat_xyzw(0.0f, 0.0f, std::sin(0.785398f), std::cos(0.785398f)), Vec3(0.0f)},
                   Transform{QUAT_IDENTITY, Vec3(0.0f, 0.0f, 10.0f)}};
    return clip;
}

TEST(ActingBlend, BlendsTheClipByItsWeightIntoTheMaskedBones) {
    struct Case {
        const char* what;
        float time;
        bool full_body;
        float lift;      // of bone 1
        bool turned;     // bone 0 moved
    };
    const std::vector<Case> cases = {
        {"full body at the fade's middle", 0.075f, true, 5.0f, true},
        {"full body in the middle", 0.5f, true, 10.0f, true},
        {"upper body only moves the masked bone", 0.5f, false, 10.0f, false},
        {"at the end nothing", 1.0f, true, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActingState a;
        a.clips.emplace("pain_front", turning_clip());
        a.current = "pain_front";
        a.time = c.time;
        std::vector<Transform> pose(2);
        blend_acting_pose(a, pose, {false, true}, c.full_body);
        EXPECT_NEAR(pose[1].translation.z, c.lift, 1e-4f);
        EXPECT_EQ(pose[0].rotation != QUAT_IDENTITY, c.turned);
    }
    // Idling past 25 s loops the idle base at full weight.
    ActingState idle;
    idle.clips.emplace("idle_base_01", turning_clip());
    idle.idle_time = 31.0f;
    std::vector<Transform> pose(2);
    blend_acting_pose(idle, pose, {}, true);
    EXPECT_NEAR(pose[1].translation.z, 10.0f, 1e-4f);
    std::vector<Transform> upper(2);
    blend_acting_pose(idle, upper, {true, true}, false);
    EXPECT_EQ(upper[1].translation.z, 0.0f);
}

TEST(ActingSave, RestoresAGestureOrRefusesWithItsMessage) {
    struct Case {
        const char* what;
        ActingSave saved;
        std::optional<std::string> error;
    };
    const float nan = std::nanf("");
    const std::vector<Case> cases = {
        {"a gesture at its exact end", {CurrentGesture{"talk_01", 1.0f}, 3, 4, 12.0f}, std::nullopt},
        {"no gesture", {std::nullopt, 0, 10, 0.0f}, std::nullopt},
        {"idle index 11", {std::nullopt, 0, 11, 0.0f}, "Invalid saved idle performance"},
        {"negative idle time", {std::nullopt, 0, 0, -0.5f}, "Invalid saved idle performance"},
        {"idle time not a number", {std::nullopt, 0, 0, nan}, "Invalid saved idle performance"},
        {"unknown gesture", {CurrentGesture{"dance", 0.0f}, 0, 0, 0.0f}, "Unknown saved Zurod gesture"},
        {"gesture past its end", {CurrentGesture{"talk_01", 1.01f}, 0, 0, 0.0f}, "Invalid saved gesture time"},
        {"gesture time not a number", {CurrentGesture{"talk_01", nan}, 0, 0, 0.0f}, "Invalid saved gesture time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActingState a = acting_with({"talk_01"});
        a.idle_time = 7.0f;
        a.hurt = true;
        a.queued_events.push_back(ActingEvent{"talk_01", 0.0f, {}});
        const Result<void> loaded = load_saved_gesture(a, c.saved);
        if (c.error) {
            ASSERT_FALSE(loaded);
            EXPECT_EQ(loaded.error().full(), *c.error);
            EXPECT_EQ(a.idle_time, 7.0f);
            EXPECT_TRUE(a.hurt);
            continue;
        }
        ASSERT_TRUE(loaded) << loaded.error().full();
        EXPECT_EQ(capture_acting(a), c.saved);
        EXPECT_FALSE(a.hurt);
        EXPECT_TRUE(a.queued_events.empty());
    }
    EXPECT_EQ(IDLE_PERFORMANCES, 11u);
}

}  // namespace
}  // namespace orr
