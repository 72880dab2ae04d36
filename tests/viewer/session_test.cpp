// The session on the headless shell: start-up to the first frame, the order
// of a frame, the pause menu, focus loss and the ways the session ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "session_fixture.hpp"
#include "viewer/frame.hpp"

namespace orr {
namespace {

using test::SessionTest;
using S = FrameStep;
namespace keys = platform::keys;

const std::vector<FrameStep> FULL_FRAME{
    S::FrameTop,        S::SaveKeys,   S::Console,         S::QuickLoad,     S::InterfaceKeys,
    S::HeldStateAndMouseLook, S::NoticeCountDown, S::ToySelection, S::RetryAndRecovery, S::WalkingPlayer,
    S::LevelPicker,     S::CheshireGuide, S::Story,        S::SecondSchool,  S::GameUpdate,
    S::FrameView,       S::SceneDraw,  S::Overlay,         S::EndOfFrameSaves, S::FrameEnd,
    S::WaitForNextFrame,
};

std::vector<FrameStep> last_frame() { return {FULL_FRAME.begin(), FULL_FRAME.end() - 1}; }

const std::string END_LINES_TAIL = "Weapon actions: 0 emitted, 0 impacts\nViewer closed cleanly. Data folder: ";

TEST_F(SessionTest, TwoLoadingFramesThenEveryFrameRunsItsStepsInOrderUntilTheLimit) {
    options.frames = 3;
    auto r = run();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    // Resumes 0 and 1 are the loading frames; game frames follow.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps.at(2), FULL_FRAME);
    EXPECT_EQ(steps.at(3), FULL_FRAME);
    EXPECT_EQ(steps.at(4), last_frame());
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends.back().frame_count, 3u);
    EXPECT_NE(out.find("World interactions: 0 uses, 0 exit/teleport contacts\nNPC greetings: 0\n" + END_LINES_TAIL +
                       options.data_dir + "\n"),
              std::string::npos)
        << out;
}

TEST_F(SessionTest, OneFrameLimitRunsExactlyOneGameFrame) {
    options.frames = 1;
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps.begin()->second, last_frame());
}

TEST_F(SessionTest, AWindowCloseEndsTheSessionAtTheFrameTopWithItsEndLines) {
    closes.push_back(4);
    auto r = run();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    EXPECT_EQ(steps.at(3), FULL_FRAME);
    EXPECT_EQ(steps.at(4), std::vector<FrameStep>{S::FrameTop});
    EXPECT_NE(out.find(END_LINES_TAIL), std::string::npos) << out;
}

TEST_F(SessionTest, FrameTimeIsClampedForTheGame) {
    options.frames = 2;
    platform::HeadlessConfig slow;
    slow.frame_time = 0.2f;
    ASSERT_TRUE(run(200, slow).has_value());
    for (const auto& end : ends) {
        EXPECT_EQ(end.frame_time, 0.05f);
        EXPECT_EQ(end.world_time, 0.05f);
    }
}

TEST_F(SessionTest, EscapeHandsTheFramesToThePauseMenuUntilItResumes) {
    options.frames = 4;
    scripted[3] = {platform::KeyDown{keys::ESCAPE}};
    scripted[4] = {platform::KeyUp{keys::ESCAPE}};
    scripted[7] = {platform::KeyDown{keys::ESCAPE}};
    scripted[8] = {platform::KeyUp{keys::ESCAPE}};
    auto r = run();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    EXPECT_EQ(steps.at(2), FULL_FRAME);
    EXPECT_EQ(steps.at(3), (std::vector<FrameStep>{S::FrameTop, S::PauseMenu}));
    // The menu's frames (4 to 7) and the wait after its action run no step of
    // the game; a new frame top follows.
    for (std::uint64_t resume = 4; resume <= 7; ++resume) EXPECT_FALSE(steps.contains(resume)) << resume;
    EXPECT_EQ(steps.at(8), FULL_FRAME);
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_EQ(ends[1].resume, 8u);
    for (const auto& end : ends) EXPECT_FALSE(end.paused);
}

TEST_F(SessionTest, AWindowCloseDuringThePauseMenuQuitsThroughTheEndSequence) {
    scripted[3] = {platform::KeyDown{keys::ESCAPE}};
    closes.push_back(6);
    auto r = run();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    EXPECT_EQ(steps.rbegin()->first, 3u);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_NE(out.find(END_LINES_TAIL), std::string::npos) << out;
}

TEST_F(SessionTest, LosingFocusPausesOnceAndRegainingItDoesNotResume) {
    options.frames = 6;
    scripted[4] = {platform::FocusChanged{false}};
    scripted[6] = {platform::FocusChanged{true}};
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(ends.size(), 6u);
    const bool paused[] = {false, false, true, true, true, true};
    for (std::size_t i = 0; i < ends.size(); ++i) EXPECT_EQ(ends[i].paused, paused[i]) << "frame " << i;
    // A paused frame still runs every step.
    EXPECT_EQ(steps.at(5), FULL_FRAME);
}

TEST_F(SessionTest, PauseKeyTogglesAndAClickInsideTheWindowResumes) {
    options.frames = 5;
    scripted[3] = {platform::KeyDown{'P'}, platform::KeyUp{'P'}};
    scripted[5] = {platform::MouseMoved{{10.0f, 10.0f}, {0.0f, 0.0f}}, platform::MouseButtonDown{platform::MouseButton::Left},
                   platform::MouseButtonUp{platform::MouseButton::Left}};
    ASSERT_TRUE(run().has_value());
    const bool paused[] = {false, true, true, false, false};
    for (std::size_t i = 0; i < ends.size(); ++i) EXPECT_EQ(ends[i].paused, paused[i]) << "frame " << i;
}

TEST_F(SessionTest, EscapeWithTheInventoryOpenClosesItInsteadOfOpeningTheMenu) {
    options.frames = 4;
    scripted[3] = {platform::KeyDown{'I'}, platform::KeyUp{'I'}};
    scripted[4] = {platform::KeyDown{keys::ESCAPE}, platform::KeyUp{keys::ESCAPE}};
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_TRUE(ends[1].inventory_open);
    EXPECT_FALSE(ends[2].inventory_open);
    EXPECT_EQ(steps.at(4), FULL_FRAME);
}

TEST_F(SessionTest, InterfaceKeysFollowTheBindings) {
    options.frames = 4;
    scripted[3] = {platform::KeyDown{'V'}, platform::KeyDown{keys::F1 + 1}};
    // With the level picker opened first, "Change view" does not act.
    scripted[4] = {platform::KeyDown{keys::TAB}, platform::KeyUp{'V'}, platform::KeyDown{'V'}};
    ASSERT_TRUE(run().has_value());
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_TRUE(ends[0].third_person);
    EXPECT_FALSE(ends[1].third_person);
    EXPECT_TRUE(ends[1].fullbright);
    EXPECT_FALSE(ends[1].level_picker_open);
    EXPECT_TRUE(ends[2].level_picker_open);
    EXPECT_FALSE(ends[2].third_person);
    // Tab stays held: it acts once, not again in the next frame.
    EXPECT_TRUE(ends[3].level_picker_open);
}

TEST_F(SessionTest, StatsTickOnlyInFramesThatPlay) {
    options.frames = 5;
    options.hud_preview = true;  // Will 38: refills on Easy
    options.difficulty = Difficulty::Easy;
    scripted[4] = {platform::KeyDown{'P'}, platform::KeyUp{'P'}};
    std::vector<float> wills;
    on_frame_end = [&](const ViewerState& s) { wills.push_back(s.stats.will); };
    platform::HeadlessConfig config;
    config.frame_time = 0.5f;
    ASSERT_TRUE(run(200, config).has_value());
    ASSERT_EQ(wills.size(), 5u);
    // Frames run at the capped frame time; the paused frames leave Will alone.
    EXPECT_GT(wills[0], 38.0f);
    EXPECT_GT(wills[1], wills[0]);
    EXPECT_EQ(wills[2], wills[1]);
    EXPECT_EQ(wills[4], wills[1]);
}

TEST_F(SessionTest, AControllerDisconnectPausesAndShowsItsNotice) {
    options.frames = 3;
    // The pad is there from the start, so its loss is a disconnect.
    prepare = [](platform::HeadlessShell& window) { window.set_pad(0, platform::PadState{}); };
    on_step = [this](FrameStep step) {
        // A press makes the pad the device in use; losing it then is a disconnect.
        platform::PadState pressing;
        pressing.buttons = platform::pad_buttons::DPAD_UP;
        if (step == S::FrameEnd && resume_index() == 2) shell->set_pad(0, pressing);
        if (step == S::FrameEnd && resume_index() == 3) shell->set_pad(0, std::nullopt);
    };
    platform::HeadlessConfig config;
    config.frame_time = 0.05f;
    ASSERT_TRUE(run(200, config).has_value());
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_FALSE(ends[1].paused);
    EXPECT_TRUE(ends[2].paused);
    EXPECT_EQ(ends[2].notice.text, std::string(CONTROLLER_DISCONNECTED_NOTICE));
    // Shown at the frame top and counted down once in the same frame.
    EXPECT_FLOAT_EQ(ends[2].notice.remaining, 4.635f - 0.05f);
}

TEST_F(SessionTest, F12WritesAScreenshotNamedAfterTheMapAndFrame) {
    options.frames = 3;
    scripted[3] = {platform::KeyDown{keys::F12}, platform::KeyUp{keys::F12}};
    ASSERT_TRUE(run().has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "private/screenshots/demo-2.png"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "private/screenshots"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SessionTest, AScreenshotThatCannotBeWrittenShowsANoticeAndPlayGoesOn) {
    options.frames = 3;
    std::filesystem::create_directories(dir_ / "private");
    std::ofstream(dir_ / "private/screenshots") << "a file where the folder should be";
    scripted[3] = {platform::KeyDown{keys::F12}, platform::KeyUp{keys::F12}};
    ::testing::internal::CaptureStderr();
    auto r = run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[1].notice.text, std::string(SCREENSHOT_FAILED_NOTICE));
    EXPECT_EQ(err.rfind("Screenshot failed: ", 0), 0u) << err;
    EXPECT_NE(out.find(END_LINES_TAIL), std::string::npos);
}

TEST_F(SessionTest, TheCaptureIsWrittenAtTheFrameLimit) {
    options.frames = 2;
    options.capture = "shots/last.png";
    ASSERT_TRUE(run().has_value());
    std::ifstream png(dir_ / "shots/last.png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(SessionTest, ACaptureThatCannotBeWrittenEndsTheSessionWithoutEndLines) {
    options.frames = 2;
    std::ofstream(dir_ / "blocker") << "x";
    options.capture = "blocker/last.png";
    auto r = run();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(out.find("Viewer closed cleanly"), std::string::npos);
    EXPECT_EQ(ends.size(), 2u);
}

struct StartFailure {
    const char* name;
    std::function<void(LaunchOptions&)> set;
    std::string message;
};

TEST_F(SessionTest, StartUpFailuresEndTheSessionWithTheirMessage) {
    const StartFailure cases[] = {
        {"missing map", [](LaunchOptions& o) { o.map = "nowhere"; }, "Map not found"},
        {"map name differs in case", [](LaunchOptions& o) { o.map = "Demo"; }, "Map not found"},
        {"load in a staged preview",
         [](LaunchOptions& o) {
             o.load = LoadSlot::Quick;
             o.hud_preview = true;
         },
         "Save loading is unavailable in a staged preview"},
    };
    for (const StartFailure& c : cases) {
        steps.clear();
        ends.clear();
        LaunchOptions saved = options;
        c.set(options);
        auto r = run();
        options = saved;
        ASSERT_FALSE(r.has_value()) << c.name;
        EXPECT_EQ(r.error().full(), c.message) << c.name;
        EXPECT_TRUE(steps.empty()) << c.name;
    }
}

TEST_F(SessionTest, ASecondMapOfThePackIsPlayed) {
    options.map = "second";
    options.frames = 1;
    ASSERT_TRUE(run().has_value());
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
}  // namespace orr
