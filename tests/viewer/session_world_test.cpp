// The world of a visit: building it from the loaded level, the starting
// resources, the scene drawn in the frame's 3D step, and the screen capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "session_fixture.hpp"
#include "viewer/frame.hpp"
#include "viewer/screen_capture.hpp"
#include "viewer/session_world.hpp"

namespace orr {
namespace {

using test::SessionTest;

struct StatsCase {
    const char* name;
    bool weapon;
    bool hud;
    Difficulty difficulty;
    float sanity;
    float will;
    std::uint8_t selected;
    bool all_owned;
};

TEST(VisitStartStats, PresetsAndTheDifficultyOption) {
    const StatsCase cases[] = {
        {"regular start", false, false, Difficulty::Normal, 100.0f, 100.0f, 0, false},
        {"regular start, hard", false, false, Difficulty::Hard, 100.0f, 100.0f, 0, false},
        {"weapon preview", true, false, Difficulty::Easy, 100.0f, 100.0f, 0, true},
        {"HUD preview", false, true, Difficulty::Nightmare, 64.0f, 38.0f, 1, true},
        {"both: the weapon preview wins", true, true, Difficulty::Hard, 100.0f, 100.0f, 0, true},
    };
    for (const StatsCase& c : cases) {
        LaunchOptions o;
        o.weapon_preview = c.weapon;
        o.hud_preview = c.hud;
        o.difficulty = c.difficulty;
        const Stats s = visit_start_stats(o, "demo", std::nullopt);
        EXPECT_EQ(s.difficulty, c.difficulty) << c.name;
        EXPECT_EQ(s.sanity, c.sanity) << c.name;
        EXPECT_EQ(s.will, c.will) << c.name;
        EXPECT_EQ(s.selected, c.selected) << c.name;
        EXPECT_EQ(s.powers, Powers{}) << c.name;
        EXPECT_EQ(s.invisible, 0.0f) << c.name;
        EXPECT_TRUE(s.collected.empty() && s.loot.empty()) << c.name;
        // Without a campaign row a regular start owns only the first toy.
        EXPECT_EQ(s.owned[0], 1) << c.name;
        const bool all = std::all_of(s.owned.begin(), s.owned.end(), [](std::uint8_t b) { return b == 1; });
        const bool rest_clear = std::all_of(s.owned.begin() + 1, s.owned.end(), [](std::uint8_t b) { return b == 0; });
        EXPECT_TRUE(c.all_owned ? all : rest_clear) << c.name;
    }
}

class SessionWorldBuild : public SessionTest {
protected:
    Result<SessionWorld> build(const SavedLevel* saved, std::string_view map = "demo") {
        AssetPack pack = open_pack();
        LoadedLevel level = TRY(load_level(pack, map, Difficulty::Hard));
        return build_session_world(pack, headless.gpu(), std::move(level), map, std::nullopt, saved, options);
    }
    platform::HeadlessShell headless;
};

TEST_F(SessionWorldBuild, TheRenderWorldOwnsTheMapAndTheClockStartsAtZero) {
    Result<SessionWorld> world = build(nullptr);
    ASSERT_TRUE(world) << world.error().full();
    EXPECT_EQ(world->environment_clock, 0.0);
    EXPECT_FALSE(world->render.map.entities.empty());
    EXPECT_EQ(world->render.map.difficulty, 2u);
    EXPECT_FALSE(world->render.batches.empty());
    EXPECT_TRUE(world->emitters.emitters.empty());
}

TEST_F(SessionWorldBuild, ASavedLevelCarriesItsEnvironmentClock) {
    const SavedLevel saved{12.5};
    Result<SessionWorld> world = build(&saved);
    ASSERT_TRUE(world) << world.error().full();
    EXPECT_EQ(world->environment_clock, 12.5);
}

TEST_F(SessionWorldBuild, AMissingMapFailsWithTheReadError) {
    Result<SessionWorld> world = build(nullptr, "nowhere");
    ASSERT_FALSE(world);
    EXPECT_EQ(world.error().full(), "Asset not found: maps/nowhere.bsp");
}

TEST_F(SessionTest, TheSceneStepDrawsTheMapEveryFrameFromTheSpawnPoint) {
    options.frames = 3;
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(ends.size(), 3u);
    double clock = 0.0;
    for (const auto& e : ends) {
        EXPECT_GT(e.models_considered, 0u) << "frame " << e.frame_count;
        // The environment clock runs with the world time.
        clock += static_cast<double>(e.world_time);
        EXPECT_EQ(e.environment_clock, clock) << "frame " << e.frame_count;
        // The demo's door panel where the map puts it; the two closed rotating
        // panels, built around their hinges, at their origins, unturned.
        ASSERT_EQ(e.entity_transforms.size(), 3u);
        const std::vector<Vec3> at{Vec3(0.0f), Vec3(-240.0f, -96.0f, 8.0f), Vec3(-128.0f, -96.0f, 8.0f)};
        for (std::size_t i = 0; i < at.size(); ++i) {
            EXPECT_EQ(e.entity_transforms[i].position, at[i]) << i;
            EXPECT_EQ(e.entity_transforms[i].rotation, QUAT_IDENTITY) << i;
        }
    }
}

TEST(SceneCamera, LooksAlongTheYawAndPitchFromTheSpawnPoint) {
    const SpawnPoint spawn{Vec3(10.0f, -20.0f, 56.0f), 0.0f};
    struct Case {
        float yaw, pitch;
        Vec3 direction;
    };
    const Case cases[] = {
        {0.0f, 0.0f, {1.0f, 0.0f, 0.0f}},
        {1.5707964f, 0.0f, {0.0f, 1.0f, 0.0f}},
        {3.1415927f, 0.0f, {-1.0f, 0.0f, 0.0f}},
        {0.0f, 1.5f, {std::cos(1.5f), 0.0f, std::sin(1.5f)}},
    };
    for (const Case& c : cases) {
        const platform::Camera3d camera = scene_camera(spawn, c.yaw, c.pitch);
        EXPECT_EQ(camera.position, spawn.position);
        const Vec3 d = camera.target - camera.position;
        EXPECT_NEAR(d.x, c.direction.x, 1e-5f) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(d.y, c.direction.y, 1e-5f) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(d.z, c.direction.z, 1e-5f) << c.yaw << " " << c.pitch;
        EXPECT_EQ(camera.up, Vec3(0.0f, 0.0f, 1.0f));
        EXPECT_GT(camera.far_plane, 1000.0f);
    }
}

class ScreenCapture : public SessionTest {
protected:
    Result<void> capture(std::string_view path, std::string* printed) {
        ::testing::internal::CaptureStdout();
        Result<void> r = capture_screenshot_png(headless.gpu(), path);
        *printed = ::testing::internal::GetCapturedStdout();
        return r;
    }
    platform::HeadlessShell headless;
};

TEST_F(ScreenCapture, WritesThePictureAndPrintsItsPath) {
    struct Case {
        const char* path;
        const char* folder;  // created by the capture, or empty
    };
    const Case cases[] = {
        {"shot.png", ""},
        {"private/screenshots/demo-3.png", "private/screenshots"},
        {"deep/er/still/Shot.PNG", "deep/er/still"},
    };
    for (const Case& c : cases) {
        std::string printed;
        Result<void> r = capture(c.path, &printed);
        ASSERT_TRUE(r) << c.path << ": " << r.error().full();
        EXPECT_EQ(printed, std::string("Capture: ") + c.path + "\n");
        std::ifstream png(dir_ / c.path, std::ios::binary);
        char magic[8] = {};
        png.read(magic, 8);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << c.path;
        if (*c.folder) {
            EXPECT_TRUE(std::filesystem::is_directory(dir_ / c.folder)) << c.path;
        }
    }
}

TEST_F(ScreenCapture, RefusedPathsWriteNothingAndPrintNothing) {
    struct Case {
        const char* path;
        const char* folder;  // not created: nothing is written
    };
    const Case cases[] = {
        {"shot.bmp", ""},
        {"shot", ""},
        {"made/shot.txt", "made"},
        {"made2/noext", "made2"},
        {"../outside.png", ""},
        {"a/../../outside.png", ""},
    };
    for (const Case& c : cases) {
        std::string printed;
        Result<void> r = capture(c.path, &printed);
        EXPECT_FALSE(r) << c.path;
        EXPECT_EQ(printed, "") << c.path;
        EXPECT_FALSE(std::filesystem::exists(dir_ / c.path)) << c.path;
        if (*c.folder) {
            EXPECT_FALSE(std::filesystem::exists(dir_ / c.folder)) << c.path;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "outside.png"));
}

}  // namespace
}  // namespace orr
