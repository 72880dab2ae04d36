#include "character/frame_update.hpp"

#include <cmath>
#include <optional>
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

TEST_F(FrameUpdate, ASceneHandsItsPoseOverOnlyWhenItFits) {
    body.feet = Vec3(10, 0, 0);
    const std::size_t bones = model->skeleton.bones.size();
    std::vector<Transform> posed(bones);
    for (std::size_t i = 0; i < bones; ++i) posed[i].translation = Vec3(0, 0, static_cast<float>(i) + 100.0f);
    // A quarter turn about the vertical axis.
    const Quat quarter = quat_xyzw(0, 0, std::sin(0.7853982f), std::cos(0.7853982f));
    struct Case {
        const char* what;
        std::optional<ScenePose> scene;
        bool taken;
    };
    const Case cases[] = {
        {"none", std::nullopt, false},
        {"close and whole", ScenePose{posed, Transform{quarter, Vec3(25, 0, 0)}, 1.009f}, true},
        {"20 units away", ScenePose{posed, Transform{quarter, Vec3(30, 0, 0)}, 1.0f}, false},
        {"scale 1.02", ScenePose{posed, Transform{quarter, Vec3(10, 0, 0)}, 1.02f}, false},
        {"a bone short", ScenePose{std::vector<Transform>(bones - 1), Transform{quarter, Vec3(10, 0, 0)}, 1.0f}, false},
    };
    for (const Case& c : cases) {
        model->view_model.playing = Playing{EquipAction{3}, 0, 0.1f, 0.5f, 0.05f, Vec3(1, 0, 0)};
        model->foot_offsets.offsets = {2.0f, -2.0f};
        model->power_pose.performing = true;
        resume_from_scene_pose(*model, body, 0.25f, c.scene);
        EXPECT_FALSE(model->view_model.playing) << c.what;
        EXPECT_FALSE(model->power_pose.performing) << c.what;
        EXPECT_EQ(model->foot_offsets.offsets[0], 0.0f) << c.what;
        EXPECT_EQ(model->view_model.pose, model->animator.pose) << c.what;
        if (c.taken) {
            EXPECT_NEAR(model->facing, std::numbers::pi_v<float> / 2, 1e-5f) << c.what;
            EXPECT_EQ(model->animator.pose, posed) << c.what;
            EXPECT_EQ(model->animator.previous, posed) << c.what;
            EXPECT_EQ(model->animator.transition, 0.0f) << c.what;
            EXPECT_TRUE(model->animator.hold) << c.what;
        } else {
            EXPECT_EQ(model->facing, 0.25f) << c.what;
            EXPECT_NE(model->animator.pose, posed) << c.what;
        }
    }
}

TEST_F(FrameUpdate, PowerDurationSeeksOnlyTheRage) {
    body.script_facing = 1.5f;
    struct Case {
        const char* what;
        std::optional<Form> form;
        float age_before;
        float seconds;
        bool extend_only;
        float age;
        bool performing;
        float facing;  // the facing afterwards
    };
    const Case cases[] = {
        {"Rage at 5 s", Form::Rage, 30.0f, 5.0f, false, 5.0f, true, 1.5f},
        {"Rage past its end", Form::Rage, 1.0f, 20.0f, false, 12.5f, true, 1.5f},
        {"Rage before its start", Form::Rage, 1.0f, -3.0f, false, 0.0f, true, 1.5f},
        {"Rage extended", Form::Rage, 3.0f, 0.0f, true, 12.5f, false, 0.25f},
        {"Rage extended when over", Form::Rage, 40.0f, 0.0f, true, 40.0f, false, 0.25f},
        {"Tea seeks nothing", Form::Tea, 3.0f, 5.0f, false, 3.0f, true, 1.5f},
        {"Tea extended: nothing", Form::Tea, 3.0f, 5.0f, true, 3.0f, true, 0.25f},
        {"no form", std::nullopt, 60.0f, 5.0f, false, 60.0f, true, 1.5f},
    };
    for (const Case& c : cases) {
        PowerPose& power = model->power_pose;
        power.form = c.form;
        power.age = c.age_before;
        power.performing = true;
        power.weight = 0.5f;
        power.pose.clear();
        model->facing = 0.25f;
        model->foot_offsets.offsets = {2.0f, -2.0f};
        set_power_duration(*model, c.seconds, c.extend_only, body);
        EXPECT_EQ(power.age, c.age) << c.what;
        EXPECT_EQ(power.performing, c.performing) << c.what;
        EXPECT_EQ(model->facing, c.facing) << c.what;
        const bool seeks = c.form == Form::Rage && !c.extend_only;
        EXPECT_EQ(power.weight, seeks ? 1.0f : 0.5f) << c.what;
        EXPECT_EQ(power.pose.size(), seeks ? model->skeleton.bones.size() : 0u) << c.what;
        if (seeks) EXPECT_EQ(model->view_model.pose, power.pose) << c.what;
        EXPECT_EQ(model->foot_offsets.offsets[0], c.facing == 1.5f ? 0.0f : 2.0f) << c.what;
    }
}

TEST_F(FrameUpdate, FirstPersonToyPlacement) {
    const Transform view{QUAT_IDENTITY, Vec3(0)};
    struct Case {
        const char* what;
        std::uint8_t selected;
        std::optional<Playing> playing;
        float scale;
        Vec3 toy;     // where the toy is held
        Vec3 toward;  // where the held toy's x axis points
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {"nothing in hand", NO_TOY, std::nullopt, 1.5f, Vec3(20, -10, -11), Vec3(1, 0, 0)},
        {"the watch", 9, std::nullopt, 1.5f, Vec3(20, -10, -11), Vec3(1, 0, 0)},
        {"jackbomb", 3, std::nullopt, 1.0f, Vec3(20, -10, -7), Vec3(1, 0, 0)},
        {"jacks", 5, std::nullopt, 1.0f, Vec3(21, -11, -12), Vec3(r, 0, r)},
        {"equipping at frame 5", 3, Playing{EquipAction{3}, 0, 0.25f, 1.0f, 0.05f}, 1.0f, Vec3(20, -10, -17),
         Vec3(1, 0, 0)},
        {"equipping at frame 10", 3, Playing{EquipAction{3}, 0, 0.5f, 1.0f, 0.05f}, 1.0f, Vec3(20, -10, -7),
         Vec3(1, 0, 0)},
        // sin(pi/2) at frame 7 of 14: x + 5, y + 3, z + 5, turned -0.4 about y.
        {"an attack at its height", 3, Playing{AttackAction{true}, 1, 0.35f, 1.0f, 0.05f}, 1.0f, Vec3(25, -7, -2),
         Vec3(std::cos(0.4f), 0, std::sin(0.4f))},
        // The blunderbuss swings by its own clock: 0.91 s is the middle.
        {"blunderbuss", 8, Playing{AttackAction{false}, 1, 0.91f, 2.0f, 0.05f}, 0.65f, Vec3(16, -11, -9),
         Vec3(std::cos(0.35f), 0, std::sin(0.35f))},
    };
    for (const Case& c : cases) {
        model->view_model.selected = c.selected;
        model->view_model.playing = c.playing;
        ViewModelBob bob;
        const FirstPersonWeapon held = first_person_weapon_pose(bob, 0.0f, 0.0f, model->view_model, view);
        EXPECT_EQ(held.scale, c.scale) << c.what;
        EXPECT_NEAR(length3(held.anchors[0].translation - c.toy), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(length3(rotate_vector(held.anchors[0].rotation, Vec3(1, 0, 0)) - c.toward), 0.0f, 1e-4f)
            << c.what;
        EXPECT_NEAR(length3(held.anchors[1].translation - Vec3(22, 7, -10)), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(length3(held.anchors[2].translation - Vec3(25, 4, -5)), 0.0f, 1e-4f) << c.what;
    }
    model->view_model.selected = NO_TOY;
    model->view_model.playing.reset();
}

TEST_F(FrameUpdate, FirstPersonBobFollowsTheSpeed) {
    const Transform view{QUAT_IDENTITY, Vec3(0)};
    ViewModelBob bob;
    // Standing: no phase, no bob.
    first_person_weapon_pose(bob, 0.1f, 0.0f, model->view_model, view);
    EXPECT_EQ(bob.phase, 0.0f);
    EXPECT_EQ(bob.bob, Vec3(0));
    // Running at 350: the phase runs at its cap of 9 a second.
    first_person_weapon_pose(bob, 0.1f, 350.0f, model->view_model, view);
    EXPECT_NEAR(bob.phase, 0.9f, 1e-5f);
    const float k = 1.0f - std::exp(-1.2f);
    EXPECT_NEAR(bob.bob.y, 0.3f * std::sin(0.9f) * k, 1e-5f);
    EXPECT_NEAR(bob.bob.z, 0.25f * std::cos(1.8f) * k, 1e-5f);
    // Walking at 110: half the amplitude, rate 110 / 35.
    ViewModelBob walk;
    first_person_weapon_pose(walk, 0.1f, 110.0f, model->view_model, view);
    EXPECT_NEAR(walk.phase, 0.1f * 110.0f / 35.0f, 1e-5f);
    EXPECT_NEAR(walk.bob.y, 0.3f * std::sin(walk.phase) * 0.5f * k, 1e-5f);
    // The hold points carry the bob.
    const FirstPersonWeapon held = first_person_weapon_pose(bob, 0.0f, 0.0f, model->view_model, view);
    EXPECT_NEAR(length3(held.anchors[1].translation - (Vec3(22, 7, -10) + bob.bob)), 0.0f, 1e-5f);
}

TEST_F(FrameUpdate, FirstPersonAnchorsAreBeforeTheEye) {
    CharacterFrameInput input;
    input.dt = 1.0f / 60.0f;
    input.weapon.first_person = true;
    input.weapon.aim = Vec3(0, 1, 0);
    body.feet = Vec3(5, 6, 0);
    update_character_frame(*model, input, body, world, nullptr);
    // Looking north: forward is +y, left is -x.
    EXPECT_NEAR(length3(model->anchors[0].translation - Vec3(5 + 10, 6 + 20, 48 - 11)), 0.0f, 1e-3f);
    EXPECT_EQ(model->weapons.toy_scale, 1.5f);
    input.weapon.first_person = false;
    update_character_frame(*model, input, body, world, nullptr);
    EXPECT_EQ(model->weapons.toy_scale, 1.0f);
    EXPECT_GT(length3(model->anchors[0].translation - Vec3(15, 26, 37)), 1.0f);
}

}  // namespace
}  // namespace orr
