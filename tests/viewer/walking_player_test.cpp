// The walking player in the session: the controls of a frame, the body's
// ticks, and a headless session that walks, swims and falls.
#include "viewer/walking_player.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "character/frame_update.hpp"
#include "session_fixture.hpp"

namespace orr {
namespace {

constexpr float NORTH = std::numbers::pi_v<float> / 2;

struct ControlCase {
    const char* what;
    ControlKeys keys;
    Vec2 stick;
    bool always_run;
    Vec2 wish;
    float rise;
    bool run;
};

TEST(WalkingControls, WishesAndFlags) {
    const float d = std::sqrt(0.5f);
    const ControlCase cases[] = {
        {"W", {.forward = true}, Vec2(0), false, Vec2(0, 1), 0, false},
        {"W and D: length 1", {.forward = true, .right = true}, Vec2(0), false, Vec2(d, d), 0, false},
        {"S and A", {.back = true, .left = true}, Vec2(0), false, Vec2(-d, -d), 0, false},
        {"stick and key together stay within 1", {.forward = true}, Vec2(0, 1), false, Vec2(0, 1), 0, false},
        {"half a stick", {}, Vec2(0.5f, 0), false, Vec2(0.5f, 0), 0, false},
        {"Space and Ctrl", {.rise = true, .dive = true}, Vec2(0), false, Vec2(0), 0, false},
        {"Ctrl", {.dive = true}, Vec2(0), false, Vec2(0), -1, false},
        {"Shift runs", {.run = true}, Vec2(0), false, Vec2(0), 0, true},
        {"always run", {}, Vec2(0), true, Vec2(0), 0, true},
        {"always run and Shift walk", {.run = true}, Vec2(0), true, Vec2(0), 0, false},
    };
    for (const ControlCase& c : cases) {
        // Facing north: forward is +y, right is +x.
        const FrameControls got = controls_from(c.keys, c.stick, NORTH, 0.0f, c.always_run, false);
        EXPECT_NEAR(got.move.wish.x, c.wish.x, 1e-5f) << c.what;
        EXPECT_NEAR(got.move.wish.y, c.wish.y, 1e-5f) << c.what;
        EXPECT_EQ(got.move.rise, c.rise) << c.what;
        EXPECT_EQ(got.move.run, c.run) << c.what;
    }
    // Swimming follows the view's pitch.
    const FrameControls up = controls_from({.forward = true}, Vec2(0), NORTH, 0.5f, false, false);
    EXPECT_NEAR(up.move.swim.z, std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(length3(up.move.swim), 1.0f, 1e-5f);
}

TEST(WalkingControls, BodyTicksCarryTheRemainderAndThePresses) {
    const CollisionWorld world =
        build_box_world(std::vector<BoxCorners>{{Vec3(-512, -512, -64), Vec3(512, 512, 0)}});
    Player body = fresh_player_body(Vec3(0, 0, 0));
    BodyStepState step;
    FrameControls jump;
    jump.move.jump = true;
    EXPECT_EQ(step_body_ticks(step, 0.004f, body, world, jump), 0u);
    EXPECT_TRUE(step.jump);  // kept for the first tick that runs
    EXPECT_EQ(step_body_ticks(step, 0.005f, body, world, FrameControls{}), 1u);
    EXPECT_FALSE(step.jump);
    EXPECT_EQ(body.jumps, 1u);
    EXPECT_EQ(step_body_ticks(step, 0.05f, body, world, FrameControls{}), 6u);
    EXPECT_EQ(step.ticks, 7u);
    EXPECT_EQ(step_body_ticks(step, NAN, body, world, FrameControls{}), 0u);
}

TEST(WalkingControls, OutsideTheLevelOnlyBelowAndBeside) {
    CollisionWorld world;
    world.bounds = Bounds{Vec3(-100, -200, -50), Vec3(300, 400, 80)};
    struct Case {
        const char* what;
        Vec3 at;
        bool outside;
    };
    const Case cases[] = {
        {"inside", Vec3(0, 0, 0), false},
        {"10000 above", Vec3(0, 0, 10080), false},
        {"exactly 256 below", Vec3(0, 0, -306), false},
        {"just past 256 below", Vec3(0, 0, -306.1f), true},
        {"exactly 512 past the low x", Vec3(-612, 0, 0), false},
        {"600 past the high x", Vec3(900, 0, 0), true},
        {"past the low y", Vec3(0, -712.5f, 0), true},
        {"exactly 512 past the high y", Vec3(0, 912, 0), false},
        {"past the high y", Vec3(0, 912.5f, 0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(is_outside_level(world, c.at), c.outside) << c.what;
}

TEST(WalkingControls, UseTargetKinds) {
    using K = UseTargetKind;
    struct Case {
        const char* what;
        UseProbes probes;
        K kind;
        bool to_body;
    };
    const Case cases[] = {
        {"busy world", {.world_busy = true, .traversal_prompt = true}, K::None, false},
        {"busy with a dialogue", {.world_busy = true, .story_idle = false}, K::Conversation, false},
        {"a dialogue over a use prompt", {.story_idle = false, .use_prompt = true}, K::Conversation, false},
        {"a rope over a talk target", {.traversal_prompt = true, .talk_target = true}, K::RopeOrLedge, true},
        {"an area rope point", {.rope_in_reach = true, .talk_target = true}, K::Use, false},
        {"talk over use", {.talk_target = true, .use_prompt = true}, K::Talk, false},
        {"a use prompt", {.use_prompt = true}, K::Use, false},
        {"nothing in reach", {}, K::NothingInReach, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(use_target_kind(c.probes), c.kind) << c.what;
        EXPECT_EQ(use_reaches_body(use_target_kind(c.probes)), c.to_body) << c.what;
    }
}

class WalkingSession : public test::SessionTest {};

TEST_F(WalkingSession, LostBeyondTheLevelShesDeadAndAskedToRetry) {
    options.frames = 3;
    options.start_at = Vec3(0.0f, 0.0f, -20000.0f);
    bool dead = false;
    std::string notice;
    on_frame_end = [&](const ViewerState& s) {
        dead = !s.stats.alive();
        notice = s.hud.notice.text;
    };
    ASSERT_TRUE(run().has_value());
    EXPECT_TRUE(dead);
    EXPECT_EQ(notice, LOST_BEYOND_LEVEL_NOTICE);
}

TEST_F(WalkingSession, HoldingForwardWalksHerNorthAnimated) {
    options.frames = 80;
    scripted[3] = {platform::KeyDown{'W'}};
    Vec3 start(0.0f), end(0.0f);
    Motion motion = Motion::Idle;
    std::uint64_t footsteps = 0;
    on_frame_end = [&](const ViewerState& s) {
        if (s.frame_count == 1) start = s.player.feet;
        end = s.player.feet;
        if (s.player_model) motion = s.player_model->animator.motion;
        footsteps = s.sound.footsteps;
    };
    ASSERT_TRUE(run().has_value());
    EXPECT_GT(end.y - start.y, 40.0f);
    EXPECT_NEAR(end.x, start.x, 0.5f);
    EXPECT_EQ(motion, Motion::Walk);
    EXPECT_GE(footsteps, 1u);
}

TEST_F(WalkingSession, FallingIntoThePoolShowsTheSwimmingNoticeOnce) {
    // Above the water: she drops in and floats up to tread water.
    options.frames = 60;
    options.start_at = Vec3(-212.0f, 44.0f, 100.0f);
    int shown = 0;
    std::string last;
    on_frame_end = [&](const ViewerState& s) {
        if (s.hud.notice.text == SWIMMING_NOTICE && last != SWIMMING_NOTICE) ++shown;
        last = s.hud.notice.text;
    };
    ASSERT_TRUE(run().has_value());
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace orr
