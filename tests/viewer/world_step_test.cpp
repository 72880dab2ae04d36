// The world's calls in the session's frames: the game-update steps in their
// order, the use key at a door, the hurt and teleport volumes, and exits.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/world.hpp"
#include "session_fixture.hpp"
#include "viewer/world_step.hpp"

namespace orr {
namespace {

using test::SessionTest;
using U = GameUpdateStep;

TEST_F(SessionTest, EveryFrameOfPlayRunsTheGameUpdateStepsInOrder) {
    options.frames = 2;
    ASSERT_TRUE(run().has_value());
    const std::vector<GameUpdateStep> order{
        U::SchoolItemMirror, U::DuchessScene,   U::CheckpointSaves,   U::CampaignEnd,      U::PendingLevelChange,
        U::Particles,        U::CinematicCameraRelease, U::ViewDirection, U::GameStepGate, U::ScenesAgainstWeapons,
        U::HubActors,        U::WorldCreatures, U::LevelEffectsAndPool, U::Npcs,           U::TalkGesture,
        U::SpeechAmplitude,  U::DialogueFacing, U::VillageCinemaActors, U::NpcOutcome,     U::CombatTargets,
        U::PlayerCharacter,  U::PlayerHits,     U::IceWalls,          U::Pickups,          U::FrameSounds,
    };
    ASSERT_EQ(order.size(), GAME_UPDATE_STEP_COUNT);
    ASSERT_EQ(update_steps.size(), 2u);
    for (const auto& [resume, steps] : update_steps) EXPECT_EQ(steps, order) << resume;
}

struct Seen {
    float door_angle = 0.0f;
    std::uint64_t used = 0;
    Vec3 feet = Vec3(0.0f);
    float yaw = 0.0f;
    float sanity = 0.0f;
    std::string map;
    std::string notice;
    std::optional<std::string> prompt;
};

class WorldStep : public SessionTest {
protected:
    void record() {
        on_frame_end = [this](const ViewerState& s) {
            seen.push_back({s.session_world->interaction.doors.empty() ? 0.0f
                                                                        : s.session_world->interaction.doors[0].angle,
                            s.session_world->interaction.used, s.player.feet, s.view_yaw, s.stats.sanity, s.map_name(),
                            s.hud.notice.text, s.use_prompt});
        };
    }
    std::vector<Seen> seen;
};

TEST_F(WorldStep, TheUseKeyOpensTheDoorInFront) {
    options.frames = 30;
    options.start_at = Vec3(-184.0f, -140.0f, 8.0f);  // facing +Y, the double door ahead
    scripted[4] = {platform::KeyDown{'E'}};
    scripted[5] = {platform::KeyUp{'E'}};
    record();
    platform::HeadlessConfig config;
    config.frame_time = 0.05f;
    ASSERT_TRUE(run(200, config).has_value());
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_EQ(seen[0].door_angle, 0.0f);
    EXPECT_EQ(seen[0].prompt, "E  open door");
    EXPECT_EQ(seen.back().prompt, "E  close door");
    EXPECT_EQ(seen.back().used, 1u);
    EXPECT_FLOAT_EQ(seen.back().door_angle, 90.0f);
    // The panel is drawn turned about its hinge.
    bool turned = false;
    for (const EntityTransform& t : ends.back().entity_transforms) {
        if (t.position == Vec3(-240.0f, -96.0f, 8.0f)) turned = t.rotation != QUAT_IDENTITY;
    }
    EXPECT_TRUE(turned);
    EXPECT_NE(out.find("World interactions: 1 uses, 0 exit/teleport contacts\n"), std::string::npos) << out;
}

TEST_F(WorldStep, TheHurtVolumeDrainsSanityWithItsNotice) {
    options.frames = 2;
    options.start_at = Vec3(190.0f, -200.0f, 8.0f);
    record();
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_LT(seen[0].sanity, 100.0f);
    EXPECT_LT(seen[1].sanity, seen[0].sanity);  // every frame inside
    EXPECT_EQ(seen[0].notice, std::string(HAZARD_NOTICE));
}

TEST_F(WorldStep, TheTeleportLandsFacingPlusY) {
    options.frames = 2;
    options.start_at = Vec3(-200.0f, -200.0f, 8.0f);
    record();
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].feet, Vec3(0.0f, 0.0f, 8.0f));
    EXPECT_EQ(seen[0].yaw, 1.5707963f);
    EXPECT_EQ(seen[0].notice, std::string(TELEPORTED_NOTICE));
    EXPECT_NE(out.find("World interactions: 0 uses, 1 exit/teleport contacts\n"), std::string::npos) << out;
}

TEST_F(WorldStep, AnExitToAMapThePackLacksKeepsTheLevelAndSaysWhy) {
    options.frames = 2;
    options.entry = "at_exit";
    record();
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].map, "demo");
    EXPECT_EQ(seen[0].notice, "Could not enter next map: Map not found");
}

TEST_F(WorldStep, AChosenLevelIsEnteredFreshWithFreshStats) {
    options.frames = 3;
    std::vector<std::string> maps;
    std::vector<float> sanity;
    on_frame_end = [&](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        maps.push_back(s.map_name());
        sanity.push_back(s.stats.sanity);
        if (s.frame_count == 1) {
            s.stats.sanity = 50.0f;
            s.pending_level_choice = PendingLevelChoice{1, std::nullopt};  // "second"
        }
    };
    ASSERT_TRUE(run().has_value());
    EXPECT_EQ(maps, (std::vector<std::string>{"demo", "second", "second"}));
    EXPECT_EQ(sanity[1], 100.0f);
}

class WorldStepWithDemo2 : public WorldStep {
protected:
    Result<std::vector<fixturepack::BuiltArchive>> pack_archives() override {
        return fixturepack::build_pack("archive pak0.pk3\nmap maps/demo.bsp maps/demo.fxmap\n"
                                       "map maps/demo2.bsp maps/demo2.fxmap\n" +
                                           std::string(test::ZUROD_MANIFEST),
                                       "test manifest", ORR_FIXTURE_ROOT);
    }
};

TEST_F(WorldStepWithDemo2, AStartInsideTheExitEntersDemo2AtItsStart) {
    options.frames = 3;
    options.entry = "at_exit";
    record();
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].map, "demo2");
    EXPECT_EQ(seen[0].feet, Vec3(0.0f, -80.0f, 8.0f));
    EXPECT_EQ(seen[0].yaw, 1.5707964f);
    EXPECT_EQ(seen[2].map, "demo2");
}

TEST_F(WorldStepWithDemo2, Demo2sExitLeadsBackToTheDemo) {
    options.frames = 4;
    options.entry = "at_exit";
    record();
    const auto recorded = on_frame_end;
    on_frame_end = [&](const ViewerState& view) {
        recorded(view);
        // Standing in demo2's exit back after arriving.
        if (view.frame_count == 1) const_cast<ViewerState&>(view).player.feet = Vec3(0.0f, 100.0f, 8.0f);
    };
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].map, "demo2");
    EXPECT_EQ(seen[1].map, "demo");
    EXPECT_EQ(seen[1].feet, Vec3(0.0f, -160.0f, 8.0f));  // the demo's own start
    EXPECT_EQ(seen[3].map, "demo");
}

}  // namespace
}  // namespace orr
