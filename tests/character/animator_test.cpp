#include "character/animator.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace orr {
namespace {

// One bone turning about z by 0.1 rad a frame; walks and runs move 6.4 (run
// 8) forward per frame, rope strokes 1.6 up.
SkeletalAnimation test_clip(std::size_t slot) {
    SkeletalAnimation clip;
    std::size_t frames = 10;
    clip.frame_time = 0.1f;
    if (slot == TAKEOFF_CLIP) {
        frames = 8;
        clip.frame_time = 0.05f;
    }
    const bool walk = slot == 1 || slot == 7 || slot == 9;
    const bool run = slot == 2 || slot == 8 || slot == 10;
    const bool stroke = slot == 22 || slot == 23 || slot == 30 || slot == 31;
    for (std::size_t f = 0; f < frames; ++f) {
        AnimationFrame frame;
        const float angle = 0.1f * static_cast<float>(f) + 0.01f * static_cast<float>(slot);
        frame.bones.push_back(Transform{quat_xyzw(0, 0, std::sin(angle / 2), std::cos(angle / 2)),
                                        Vec3(static_cast<float>(slot), 0, 0)});
        if (walk) frame.delta.x = 6.4f;
        if (run) frame.delta.x = 8.0f;
        if (stroke) frame.delta.z = 1.6f;
        clip.horizontal_delta += frame.delta.x;
        clip.frames.push_back(frame);
    }
    return clip;
}

Animator test_animator() {
    std::vector<SkeletalAnimation> clips;
    for (std::size_t i = 0; i < LOCOMOTION_CLIP_COUNT; ++i) clips.push_back(test_clip(i));
    Animator a = new_animator(std::move(clips));
    a.unarmed = true;
    return a;
}

Player standing() {
    Player p;
    p.grounded = true;
    return p;
}

// Walks at `speed` along +x for `seconds` at `rate` updates a second.
float walk_time_after(float rate, float speed, float seconds) {
    Animator a = test_animator();
    Player p = standing();
    reset_animator(a, p);
    const int steps = static_cast<int>(std::lround(seconds * rate));
    const float dt = 1.0f / rate;
    p.velocity = Vec3(speed, 0, 0);
    for (int i = 0; i < steps; ++i) {
        p.feet.x += speed * dt;
        update_animator(a, dt, p, false);
    }
    EXPECT_EQ(a.motion, Motion::Walk);
    return a.time;
}

TEST(Animator, NewAnimatorStartsReadyIdle) {
    Animator a = test_animator();
    EXPECT_EQ(a.motion, Motion::Idle);
    EXPECT_FALSE(a.clip);
    EXPECT_EQ(a.transition, 1.0f);
    ASSERT_EQ(a.pose.size(), 1u);
    EXPECT_EQ(a.pose[0].translation.x, 6.0f);  // the "ready" clip
    EXPECT_FALSE(a.window.restarted);
}

TEST(Animator, StridesFollowDistanceNotFrameRate) {
    const float at30 = walk_time_after(30.0f, 96.0f, 0.5f);
    const float at60 = walk_time_after(60.0f, 96.0f, 0.5f);
    const float at144 = walk_time_after(144.0f, 96.0f, 0.5f);
    EXPECT_NEAR(at30, at60, 1e-4f);
    EXPECT_NEAR(at60, at144, 1e-4f);
    // 48 units of a 64-unit stride over a 1 s cycle.
    EXPECT_NEAR(at60, 0.75f, 1e-4f);
}

TEST(Animator, FeetThatDidNotMoveDoNotAdvanceTheWalk) {
    Animator a = test_animator();
    Player p = standing();
    reset_animator(a, p);
    p.velocity = Vec3(100, 0, 0);
    const float dt = 1.0f / 144.0f;
    p.feet.x += 100 * dt;
    update_animator(a, dt, p, false);
    p.feet.x += 100 * dt;
    update_animator(a, dt, p, false);
    const float before = a.time;
    update_animator(a, dt, p, false);  // between two physics ticks
    EXPECT_EQ(a.motion, Motion::Walk);
    EXPECT_EQ(a.time, before);
}

TEST(Animator, TeleportDoesNotAdvanceTheWalk) {
    Animator a = test_animator();
    Player p = standing();
    reset_animator(a, p);
    p.velocity = Vec3(100, 0, 0);
    const float dt = 1.0f / 144.0f;
    p.feet.x += 1;
    update_animator(a, dt, p, false);
    p.feet.x += 1;
    update_animator(a, dt, p, false);
    const float before = a.time;
    p.feet.x += 300;
    update_animator(a, dt, p, false);
    EXPECT_EQ(a.motion, Motion::Walk);
    EXPECT_EQ(a.time, before);
}

TEST(Animator, WalkToRunKeepsThePhaseWithoutRestart) {
    Animator a = test_animator();
    Player p = standing();
    reset_animator(a, p);
    p.velocity = Vec3(100, 0, 0);
    for (int i = 0; i < 20; ++i) {
        p.feet.x += 2;
        update_animator(a, 0.02f, p, false);
    }
    ASSERT_EQ(a.clip, 1u);
    const float phase = a.time / 1.0f;
    p.feet.x += 2;
    update_animator(a, 0.02f, p, true);
    EXPECT_EQ(a.motion, Motion::Run);
    EXPECT_EQ(a.clip, 2u);
    EXPECT_EQ(a.window.restarted, false);
    EXPECT_NEAR(a.window.from, phase * 1.0f, 1e-5f);
    EXPECT_GE(a.time, a.window.from);
}

TEST(Animator, LandingHoldsThenIdles) {
    Animator a = test_animator();
    Player p = standing();
    reset_animator(a, p);
    p.landings = 1;
    update_animator(a, 0.1f, p, false);
    EXPECT_EQ(a.motion, Motion::Land);
    EXPECT_EQ(a.window.restarted, true);
    update_animator(a, 0.2f, p, false);
    EXPECT_EQ(a.motion, Motion::Land);
    update_animator(a, 0.15f, p, false);  // time 0.3 -> 0.45
    EXPECT_EQ(a.motion, Motion::Land);
    update_animator(a, 0.05f, p, false);
    EXPECT_EQ(a.motion, Motion::Idle);
    p.landings = 2;
    update_animator(a, 0.05f, p, false);
    EXPECT_EQ(a.motion, Motion::Land);
    EXPECT_NEAR(a.time, 0.05f, 1e-6f);
}

TEST(Animator, TakeoffStartsAQuarterSecondInAndEndsBeforeItsClip) {
    Animator a = test_animator();
    Player p;
    reset_animator(a, p);
    p.jumps = 1;
    update_animator(a, 0.01f, p, false);
    EXPECT_EQ(a.motion, Motion::Takeoff);
    EXPECT_NEAR(a.window.from, 0.25f, 1e-6f);
    update_animator(a, 0.08f, p, false);  // 0.26 < 0.4 - 0.05: to 0.34
    EXPECT_EQ(a.motion, Motion::Takeoff);
    update_animator(a, 0.02f, p, false);  // 0.34: to 0.36
    EXPECT_EQ(a.motion, Motion::Takeoff);
    update_animator(a, 0.01f, p, false);
    EXPECT_EQ(a.motion, Motion::Air);
}

TEST(Animator, RopeStrokeFollowsRopeLengthOnly) {
    Animator a = test_animator();
    Player p;
    p.script_motion = 1;
    p.rope = RopeGrip{7, 100.0f, 0.0f};
    reset_animator(a, p);
    update_animator(a, 0.1f, p, false);
    EXPECT_EQ(a.motion, Motion::Rope);
    EXPECT_EQ(a.clip, 19u);  // rise 0 hangs
    p.rope->rise = 1.0f;
    update_animator(a, 0.1f, p, false);
    ASSERT_EQ(a.clip, ROPE_UP_CLIP);
    const float held = a.time;
    update_animator(a, 0.5f, p, false);  // no length change: no advance
    EXPECT_EQ(a.time, held);
    // 8 units of a 32-unit pair climb (16 + 16) is a quarter of the 2 s cycle.
    p.rope->length = 92.0f;
    update_animator(a, 0.1f, p, false);
    EXPECT_NEAR(a.time, held + 0.5f, 1e-4f);
    EXPECT_NEAR(a.window.cycle, 2.0f, 1e-6f);
}

TEST(Animator, DeathPersistsUntilReset) {
    Animator a = test_animator();
    Player p = standing();
    reset_animator(a, p);
    a.motion = Motion::Death;
    p.swimming = true;
    p.velocity = Vec3(50, 0, 0);
    update_animator(a, 0.1f, p, false);
    EXPECT_EQ(a.motion, Motion::Death);
    reset_animator(a, p);
    EXPECT_EQ(a.motion, Motion::Idle);
}

TEST(Animator, CrossFadeAndSwimOffsetCompleteAfterAnEighthOfASecond) {
    Animator a = test_animator();
    Player p;
    p.swimming = true;
    p.velocity = Vec3(100, 0, 0);
    reset_animator(a, p);
    update_animator(a, 0.06f, p, false);
    EXPECT_EQ(a.motion, Motion::Swim);
    EXPECT_GT(a.offset, 0.0f);
    EXPECT_LT(a.offset, 24.0f);
    update_animator(a, 0.06f, p, false);
    EXPECT_NEAR(a.transition, 1.0f, 1e-6f);
    EXPECT_EQ(a.offset, 24.0f);
    EXPECT_EQ(a.pose[0].translation.x, 11.0f);  // swim_frog fully faded in
}

TEST(Animator, ZeroStepOnlyMarksTheWindow) {
    Animator a = test_animator();
    Player p = standing();
    reset_animator(a, p);
    update_animator(a, 0.1f, p, false);
    ASSERT_TRUE(a.window.restarted);
    const AnimatorSave before = capture_animator(a);
    for (float dt : {0.0f, -1.0f, NAN}) {
        update_animator(a, dt, p, false);
        EXPECT_FALSE(a.window.restarted);
        EXPECT_EQ(capture_animator(a), before);
    }
}

TEST(Animator, RestoreHoldsThePoseForTheNextClip) {
    Animator a = test_animator();
    Player p = standing();
    reset_animator(a, p);
    update_animator(a, 0.05f, p, false);
    AnimatorSave save = capture_animator(a);
    save.transition = 0.5f;
    Animator b = test_animator();
    restore_animator(b, save);
    EXPECT_TRUE(b.hold);
    update_animator(b, 0.01f, p, false);
    EXPECT_EQ(b.window.restarted, false);
    EXPECT_NEAR(b.transition, 0.5f + 0.01f / 0.12f, 1e-6f);
}

TEST(Animator, AdvanceByStrideEdges) {
    const SkeletalAnimation walk = test_clip(1);
    EXPECT_EQ(advance_by_stride(walk, 0.3f, 0.0f, false), 0.3f);
    EXPECT_EQ(advance_by_stride(walk, 0.3f, INFINITY, false), 0.3f);
    EXPECT_EQ(advance_by_stride(test_clip(0), 0.3f, 5.0f, false), 0.3f);  // no root motion
    // A whole stride is a whole cycle.
    EXPECT_NEAR(advance_by_stride(walk, 0.3f, 64.0f, false), 1.3f, 1e-5f);
    EXPECT_NEAR(advance_by_stride(walk, 0.0f, 16.0f, false), 0.25f, 1e-5f);
}

}  // namespace
}  // namespace orr
