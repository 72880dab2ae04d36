// The world's calls in the session's frames: the game-update steps in their
// order, the use key at a door, the hurt and teleport volumes, and exits.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/test_controller.hpp"
#include "interaction/world.hpp"
#include "viewer/session_world.hpp"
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
    // The pack has no such map to load.
    EXPECT_EQ(seen[0].notice, "Could not enter next map: Asset not found: maps/demo2.bsp");
    EXPECT_EQ(out.find("Exit loadout"), std::string::npos) << out;
}

TEST_F(WorldStep, WalkingIntoTheTeleportVolumeTakesHerToItsDestination) {
    options.frames = 30;
    options.start_at = Vec3(-200.0f, -130.0f, 8.0f);  // facing +Y, the volume behind her
    scripted[1] = {platform::KeyDown{'S'}};
    record();
    platform::HeadlessConfig config;
    config.frame_time = 0.05f;
    ASSERT_TRUE(run(200, config).has_value());
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_GT(seen[0].feet.y, -170.0f + 15.0f);  // not yet touching
    std::size_t arrived = seen.size();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].notice == TELEPORTED_NOTICE) {
            arrived = i;
            break;
        }
    }
    ASSERT_LT(arrived, seen.size());
    EXPECT_EQ(seen[arrived].yaw, 1.5707963f);
    EXPECT_LT(std::abs(seen[arrived].feet.x), 1.0f);
    EXPECT_LT(std::abs(seen[arrived].feet.y), 1.0f);
}

TEST_F(WorldStep, TheBodyFacingFollowsTheViewWhileSheIsFree) {
    options.frames = 3;
    std::vector<std::pair<float, float>> yaws;
    on_frame_end = [&](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        yaws.emplace_back(s.view_yaw, s.body_yaw);
        s.view_yaw += 0.25f;
    };
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(yaws.size(), 3u);
    EXPECT_EQ(yaws[1].second, yaws[0].first + 0.25f);
    EXPECT_EQ(yaws[2].second, yaws[1].first + 0.25f);
}

// A scene that holds the player for a number of movers steps.
class SceneController : public interaction::test::TestController<SceneController> {
public:
    explicit SceneController(int steps) : steps_(steps) {}
    bool is_busy() const override { return steps_ > 0; }
    Result<void> step_machinery(float, const BspMap&, const CollisionWorld&, Player&,
                                std::span<const ModelShape>) override {
        if (steps_ > 0) --steps_;
        return {};
    }

private:
    int steps_;
};

TEST_F(WorldStep, WhileASceneHoldsHerSheStandsAndWhenItEndsTheViewTurnsBackToHerFacing) {
    options.frames = 6;
    options.start_at = Vec3(100.0f, 0.0f, 8.0f);
    scripted[1] = {platform::KeyDown{'W'}};
    struct Frame {
        Vec3 feet;
        float view_yaw;
        float view_pitch;
        float body_yaw;
        bool held;
    };
    std::vector<Frame> frames;
    on_frame_end = [&](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        frames.push_back({s.player.feet, s.view_yaw, s.view_pitch, s.body_yaw, s.held});
        if (s.frame_count == 2) {
            // The scene starts and takes the camera.
            s.session_world->interaction.controllers.push_back(
                interaction::ControllerEntry{nullptr, "demo", std::nullopt, std::make_unique<SceneController>(2)});
        }
        if (s.frame_count == 3) {
            s.view_yaw = 2.5f;
            s.view_pitch = 0.4f;
        }
    };
    platform::HeadlessConfig config;
    config.frame_time = 0.05f;
    ASSERT_TRUE(run(200, config).has_value());
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_NE(frames[1].feet, frames[0].feet);  // walking
    // Frame 3: busy through the movers, so she stands.
    EXPECT_TRUE(frames[2].held);
    EXPECT_EQ(frames[2].feet, frames[1].feet);
    // Frame 4: the scene ends in the movers: the view faces where she faced.
    EXPECT_TRUE(frames[3].held);
    EXPECT_EQ(frames[3].view_yaw, frames[1].body_yaw);
    EXPECT_EQ(frames[3].view_pitch, 0.0f);
    EXPECT_NE(frames[3].feet, frames[2].feet);  // and she walks on
    EXPECT_FALSE(frames[4].held);
}

TEST_F(WorldStep, AChosenEntranceTheMapLacksKeepsTheLevelAndSaysWhy) {
    options.frames = 3;
    std::vector<std::string> maps;
    std::string warning;
    on_frame_end = [&](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        maps.push_back(s.map_name());
        warning = s.warning_line;
        if (s.frame_count == 1) s.pending_level_choice = PendingLevelChoice{1, std::string("nowhere_start")};
    };
    ASSERT_TRUE(run().has_value());
    EXPECT_EQ(maps, (std::vector<std::string>{"demo", "demo", "demo"}));
    const std::string line = "Could not open level: Saved entrance is missing from the level";
    EXPECT_EQ(warning, line);
    EXPECT_NE(out.find("Console output: " + line + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Level loadout second"), std::string::npos) << out;
}

TEST(LevelLines, TheLoadoutNamesTheOwnedToysInToyOrder) {
    struct Case {
        const char* name;
        std::uint64_t selected;
        std::vector<std::pair<std::size_t, std::uint8_t>> owned;
        std::string text;
    };
    const Case cases[] = {
        {"blade, cards and two dice", 0, {{0, 1}, {1, 1}, {DEMON_DICE, 2}}, "Vadure Duriz, Cards, Demon Dice x2"},
        {"selected toy not owned", 2, {{0, 1}, {1, 1}}, "Unarmed"},
        {"nothing selected", TOY_COUNT, {{0, 1}}, "Unarmed"},
        {"nothing owned", 0, {}, "Unarmed"},
        {"the dice alone", DEMON_DICE, {{DEMON_DICE, 1}}, "Demon Dice x1"},
        {"the last toy", 9, {{9, 1}, {3, 1}}, "Jackbomb, Daduduzo Ruzad"},
    };
    for (const Case& c : cases) {
        Stats stats;
        stats.selected = c.selected;
        for (auto [toy, count] : c.owned) stats.owned[toy] = count;
        EXPECT_EQ(describe_level_loadout(stats), c.text) << c.name;
    }
    EXPECT_EQ(entrance_debug_form(std::nullopt), "None");
    EXPECT_EQ(entrance_debug_form(std::string("skool1_start2")), "Some(\"skool1_start2\")");
}

TEST(LevelLines, TheTitleComesFromTheRowOfTheMapAndEntrance) {
    const std::vector<ChapterEntry> rows{
        {"gvillage", 0, std::nullopt},
        {"skool1", 1, std::nullopt},
        {"skool1", 1, std::string("skool1_start2")},
        {"demo", 2, std::nullopt},
    };
    struct Case {
        std::size_t map;
        std::optional<std::string> entrance;
        std::string title;
    };
    const Case cases[] = {
        {1, std::string("skool1_start2"), "Skool Daze - return"},
        {1, std::nullopt, "Skool Daze"},
        {1, std::string("elsewhere"), "Skool Daze"},  // the map's first row
        {2, std::nullopt, "demo"},                    // no title: the map's name
        {7, std::nullopt, "Dementia - opening village"},  // no row: the first row
    };
    for (const Case& c : cases) EXPECT_EQ(level_title(rows, c.map, c.entrance), c.title) << c.map;
    EXPECT_EQ(level_title({}, 0, std::nullopt), "");
}

TEST_F(WorldStep, AChosenLevelPrintsItsLoadoutStartsANewCampaignAndKeepsItsEntry) {
    options.frames = 2;
    std::optional<Game> checkpoint;
    std::size_t campaign_levels = 99;
    on_frame_end = [&](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        if (s.frame_count == 1) {
            s.campaign.completed.insert("demo$first");
            s.pending_level_choice = PendingLevelChoice{1, std::nullopt};  // "second"
        } else {
            checkpoint = s.retry_checkpoint;
            campaign_levels = s.campaign.levels.size() + s.campaign.completed.size();
        }
    };
    ASSERT_TRUE(run().has_value());
    const std::size_t opened = out.find("Console output: Opened second\n");
    ASSERT_NE(opened, std::string::npos) << out;
    EXPECT_NE(out.find("Level loadout second None: Vadure Duriz\n", opened), std::string::npos) << out;
    EXPECT_EQ(campaign_levels, 0u);
    ASSERT_TRUE(checkpoint.has_value());
    EXPECT_EQ(checkpoint->current, "second$first");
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
    EXPECT_EQ(seen[0].notice, "demo2");  // its title: the map has none but its name
    EXPECT_EQ(seen[2].map, "demo2");
    EXPECT_NE(out.find("Exit loadout demo2 Some(\"demo2_start\"): Vadure Duriz\n"), std::string::npos) << out;
}

TEST_F(WorldStepWithDemo2, AnExitToAMapTheSessionDoesNotListEndsTheSession) {
    options.frames = 4;
    on_frame_end = [&](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        if (s.frame_count != 1) return;
        std::erase(s.map_list, std::string("demo2"));
        s.player.feet = Vec3(-205.0f, 205.0f, 8.0f);  // inside the exit
    };
    Result<void> r = run();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().full(), EXIT_MAP_UNAVAILABLE);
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
