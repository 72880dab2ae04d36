#include <gtest/gtest.h>

#include <limits>

#include "viewer/frame.hpp"
#include "viewer/start/start_up.hpp"

namespace orr {
namespace {

TEST(FrameTop, FrameTimeIsClampedToTheGameRange) {
    struct Case {
        float raw;
        float clamped;
    };
    const Case cases[] = {
        {0.2f, 0.05f}, {0.05f, 0.05f}, {0.016f, 0.016f}, {0.0f, 0.0f}, {-1.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 0.05f},
    };
    for (const Case& c : cases) EXPECT_EQ(clamp_frame_time(c.raw), c.clamped) << c.raw;
}

TEST(FrameTop, TheTimeStopHoldsTheWorldButNotTheFrame) {
    Stats stats;
    EXPECT_EQ(world_time_of(0.05f, stats), 0.05f);
    stats.powers.stopped = 3.0f;
    EXPECT_EQ(world_time_of(0.05f, stats), 0.0f);
    stats.powers.stopped = 0.02f;
    EXPECT_EQ(world_time_of(0.05f, stats), 0.05f - 0.02f);
}

TEST(FrameEnd, ScreenshotNamesStayInTheirFolder) {
    EXPECT_EQ(screenshot_path("demo", 12), std::optional<std::string>("private/screenshots/demo-12.png"));
    for (const char* bad : {"", "..", ".", "../x", "a/b", "a\\b"}) EXPECT_FALSE(screenshot_path(bad, 1)) << bad;
    EXPECT_FALSE(screenshot_path(std::string("a\0b", 3), 1));
}

TEST(StartUp, StagedPreviewsTurnSavingOff) {
    LaunchOptions o;
    EXPECT_FALSE(staged_preview(o));
    const std::function<void(LaunchOptions&)> previews[] = {
        [](LaunchOptions& x) { x.npc_preview = true; },    [](LaunchOptions& x) { x.combat_preview = true; },
        [](LaunchOptions& x) { x.larva_preview = true; },  [](LaunchOptions& x) { x.weapon_preview = true; },
        [](LaunchOptions& x) { x.hud_preview = true; },    [](LaunchOptions& x) { x.shelf_preview = true; },
        [](LaunchOptions& x) { x.start_at = Vec3(1.0f); }, [](LaunchOptions& x) { x.story_preview = "e"; },
    };
    for (const auto& set : previews) {
        LaunchOptions p;
        set(p);
        EXPECT_TRUE(staged_preview(p));
    }
}

TEST(StartUp, PreviewStatsAndDifficulty) {
    LaunchOptions o;
    o.difficulty = Difficulty::Hard;
    o.hud_preview = true;
    Stats hud = visit_start_stats(o, "demo", std::nullopt);
    EXPECT_EQ(hud.sanity, 64.0f);
    EXPECT_EQ(hud.will, 38.0f);
    EXPECT_EQ(hud.difficulty, Difficulty::Hard);
    EXPECT_TRUE(std::all_of(hud.owned.begin(), hud.owned.end(), [](std::uint8_t b) { return b == 1; }));
    o.weapon_preview = true;
    Stats weapon = visit_start_stats(o, "demo", std::nullopt);
    EXPECT_EQ(weapon.sanity, 100.0f);
    EXPECT_EQ(weapon.will, 100.0f);
}

}  // namespace
}  // namespace orr
