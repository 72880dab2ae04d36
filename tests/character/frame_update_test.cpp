#include "character/frame_update.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "character/zurod_pack.hpp"
#include "core/rotation.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

class FrameUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        test::TestPack pack(test::zurod_entries(test::zurod_sources()));
        testing::internal::CaptureStdout();
        auto loaded = load_player_model(pack.pack(), gpu, false);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << loaded.error().full();
        model = std::make_unique<PlayerModel>(std::move(*loaded));
        body.grounded = true;
        reset_player_state(*model, body, 0.0f);
    }
    std::vector<WeaponOutput> frame(float dt, bool run = false) {
        CharacterFrameInput input;
        input.dt = dt;
        input.run = run;
        return update_character_frame(*model, input, body, world, nullptr);
    }

    platform::NullGpu gpu;
    std::unique_ptr<PlayerModel> model;
    Player body;
    CollisionWorld world = build_box_world(std::vector<BoxCorners>{{Vec3(-500, -500, -50), Vec3(500, 500, 0)}});
};

TEST_F(FrameUpdate, ZeroStepChangesNothingButTheWindow) {
    frame(1.0f / 60.0f);
    ASSERT_TRUE(model->animator.window.restarted);
    const float facing = model->facing;
    const AnimatorSave before = capture_animator(model->animator);
    EXPECT_TRUE(frame(0.0f).empty());
    EXPECT_TRUE(frame(-1.0f).empty());
    EXPECT_FALSE(model->animator.window.restarted);
    EXPECT_EQ(capture_animator(model->animator), before);
    EXPECT_EQ(model->facing, facing);
}

TEST_F(FrameUpdate, FacingTurnsTowardTheRunAtItsRate) {
    body.velocity = Vec3(0, 20, 0);
    for (int i = 1; i <= 8; ++i) {
        body.feet += body.velocity / 60.0f;
        frame(1.0f / 60.0f);
        EXPECT_NEAR(model->facing, std::min(0.2f * static_cast<float>(i), std::numbers::pi_v<float> / 2), 1e-4f) << i;
    }
    // Slower than 12 units a second: no turn.
    model->facing = 0.0f;
    body.velocity = Vec3(0, 11, 0);
    body.feet += body.velocity / 60.0f;
    frame(1.0f / 60.0f);
    EXPECT_EQ(model->facing, 0.0f);
}

TEST_F(FrameUpdate, HangingFacesTheWallAndAnchorsHaveNoOffset) {
    body.grounded = false;
    body.ledge = Hang{};
    body.ledge->forward = Vec2(0, -1);
    body.feet = Vec3(10, 20, 30);
    frame(1.0f / 60.0f);
    EXPECT_NEAR(model->facing, 1.5f * std::numbers::pi_v<float>, 1e-5f);
    EXPECT_EQ(model->animator.motion, Motion::Hang);
    EXPECT_EQ(model->anchors[2], tag_world_transform(*model, model->tag_ball_free, body.feet, false));
}

TEST_F(FrameUpdate, WalkingFiresItsStepsAndTheJumpSoundIsDropped) {
    body.velocity = Vec3(100, 0, 0);
    body.feet.x += 100.0f / 60.0f;
    frame(1.0f / 60.0f);
    std::vector<CharacterEvent> events = drain_character_events(*model);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "sound/character/zurod/footstep1.wav");
    EXPECT_TRUE(drain_character_events(*model).empty());  // the window is consumed

    body.grounded = false;
    body.jumps = 1;
    body.velocity = Vec3(0, 0, 400);
    frame(1.0f / 60.0f);
    EXPECT_EQ(model->animator.motion, Motion::Takeoff);
    EXPECT_TRUE(drain_character_events(*model).empty());
}

TEST_F(FrameUpdate, EventClipNamesAndLookRotation) {
    EXPECT_EQ(event_clip_name("ledge_hang"), "hang_idle");
    EXPECT_EQ(event_clip_name("walk_nowep"), "walk_nowep");
    const Transform look = look_rotation(Vec3(1, 2, 3), Vec3(0, 5, 0));
    EXPECT_EQ(look.translation, Vec3(1, 2, 3));
    const Vec3 x = rotate_vector(look.rotation, Vec3(1, 0, 0));
    EXPECT_NEAR(x.y, 1.0f, 1e-5f);
    EXPECT_NEAR(rotate_vector(look.rotation, Vec3(0, 0, 1)).z, 1.0f, 1e-5f);
    const Vec3 fallback = rotate_vector(look_rotation(Vec3(0), Vec3(0)).rotation, Vec3(1, 0, 0));
    EXPECT_NEAR(fallback.x, 1.0f, 1e-5f);
}

TEST_F(FrameUpdate, DeathHoldsUntilReset) {
    start_character_death(*model);
    EXPECT_EQ(model->animator.motion, Motion::Death);
    body.velocity = Vec3(100, 0, 0);
    body.feet.x += 2;
    EXPECT_TRUE(frame(1.0f / 60.0f).empty());
    EXPECT_EQ(model->animator.motion, Motion::Death);
    reset_player_state(*model, body, 1.0f);
    EXPECT_EQ(model->animator.motion, Motion::Idle);
    EXPECT_EQ(model->facing, 1.0f);
}

TEST_F(FrameUpdate, StatsChooseThePowerForm) {
    Stats stats;
    stats.powers.rage = 5.0f;
    apply_player_frame_state(*model, stats);
    EXPECT_EQ(model->power_pose.form, Form::Rage);
    EXPECT_EQ(model->power_pose.age, 0.0f);
    EXPECT_TRUE(model->power_pose.performing);
    stats.powers.rage = 0.0f;
    apply_player_frame_state(*model, stats);
    EXPECT_FALSE(model->power_pose.form);
    EXPECT_EQ(model->power_pose.age, 60.0f);
    // Losing the selected toy holsters the view model.
    model->view_model.selected = 3;
    stats.selected = 3;
    stats.owned[3] = 0;
    apply_player_frame_state(*model, stats);
    EXPECT_EQ(model->view_model.selected, NO_TOY);
}

}  // namespace
}  // namespace orr
