// Window modes under a (virtual) display: the window every mode opens, the
// label line of a failing entry, level checks run inside the window, and the
// executable's game session entry.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "assets/asset_pack.hpp"
#include "main/dispatch.hpp"
#include "main/window_modes.hpp"
#include "run_program.hpp"

namespace orr {
namespace {

struct Seen {
    std::string title;
    int width = 0;
    int height = 0;
    bool resizable = false;
    glm::uvec2 screen{0, 0};
    int frames = 0;
    std::size_t archives = 0;
};
Seen seen;

void look_at_window(platform::Shell& shell) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    seen.title = SDL_GetWindowTitle(window);
    SDL_GetWindowSize(window, &seen.width, &seen.height);
    seen.resizable = (SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) != 0;
    seen.screen = shell.screen_size();
}

Task<Result<void>> look_for_three_frames(platform::Shell& shell) {
    look_at_window(shell);
    for (seen.frames = 1; seen.frames < 3; ++seen.frames) co_await next_frame();
    co_return ok();
}

Task<Result<void>> fail_at_once(platform::Shell&) {
    Error error("inner reason");
    error.context("outer step");
    co_return error;
}

Task<Result<void>> window_check(AssetPack& pack, platform::Shell& shell) {
    look_at_window(shell);
    seen.archives = pack.archives.size();
    co_await next_frame();
    co_return ok();
}

Task<Result<void>> failing_window_check(AssetPack&, platform::Shell&) {
    co_await next_frame();
    co_return Error("gate stayed shut");
}

Result<void> sync_check(AssetPack& pack) {
    seen.archives = pack.archives.size();
    return Error("sync check ran");
}

constexpr CheckCommand WINDOW_CHECK{WindowCheckEntry{window_check}, "--garden1-window-check", "In the window"};
constexpr CheckCommand FAILING_CHECK{WindowCheckEntry{failing_window_check}, "--wchess1-coop-route-check", "Fails"};
constexpr CheckCommand SYNC_CHECK{SyncCheckEntry{sync_check}, "--garden1-sync-check", "Synchronous"};

LaunchOptions demo_options() {
    LaunchOptions options;
    options.data_dir = ORR_DEMO_DATA;
    return options;
}

// The shell opens one window per process, so every test that opens one runs
// in a child process and reports what it saw on standard error.
void report(const Result<void>& outcome) {
    std::fprintf(stderr, "%s title=%s size=%dx%d resizable=%d screen=%ux%u frames=%d archives=%zu\n",
                 outcome ? "ok" : outcome.error().full().c_str(), seen.title.c_str(), seen.width, seen.height,
                 seen.resizable ? 1 : 0, seen.screen.x, seen.screen.y, seen.frames, seen.archives);
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(WindowModesDeathTest, OpensTheOneWindowAndClosesItOnSuccess) {
    EXPECT_EXIT(report(run_window_mode("Test mode", look_for_three_frames)), ::testing::ExitedWithCode(0),
                "^ok title=Orrimond size=1200x680 resizable=1 screen=1200x680 frames=3 archives=0\n$");
}

TEST(WindowModesDeathTest, AFailingEntryPrintsItsLabelLineAndExits) {
    EXPECT_EXIT((void)run_window_mode("Viewer", fail_at_once), ::testing::ExitedWithCode(1),
                "^Viewer failed: outer step: inner reason\n$");
}

TEST(WindowModesDeathTest, LevelChecksRunInTheWindowWithThePack) {
    LaunchOptions options = demo_options();
    options.level_check = &WINDOW_CHECK;
    // The level check wins over a mode name.
    options.mode = "list";
    EXPECT_EXIT(report(run_chosen_mode(std::move(options))), ::testing::ExitedWithCode(0),
                "^ok title=Orrimond size=1200x680 resizable=1 screen=1200x680 frames=0 archives=1\n$");
}

TEST(WindowModes, SynchronousLevelChecksReturnTheirResult) {
    seen = {};
    LaunchOptions options = demo_options();
    options.level_check = &SYNC_CHECK;
    options.mode = "ant";
    auto r = run_chosen_mode(std::move(options));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().full(), "sync check ran");
    EXPECT_EQ(seen.archives, 1u);
}

TEST(WindowModesDeathTest, AFailingLevelCheckIsLabelledWithItsOption) {
    LaunchOptions options = demo_options();
    options.level_check = &FAILING_CHECK;
    EXPECT_EXIT((void)run_chosen_mode(std::move(options)), ::testing::ExitedWithCode(1),
                "^--wchess1-coop-route-check failed: gate stayed shut\n$");
}

// The executable's game session over the generated demo pack, each run in a
// scratch working folder.
class GameSessionRun : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_ = std::filesystem::temp_directory_path() /
               ("orrimond-session-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(cwd_);
        std::filesystem::create_directories(cwd_);
    }
    void TearDown() override { std::filesystem::remove_all(cwd_); }
    test::ProgramRun run(std::vector<std::string> extra, std::vector<std::string> env = {}) {
        std::vector<std::string> args{"--data", ORR_DEMO_DATA, "--map", "demo", "--no-audio"};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::run_program(ORRIMOND_EXE, args, cwd_, env);
    }
    std::filesystem::path cwd_;
};

// The world's interaction counts and the render world's summary of the demo
// room, printed when the visit is entered.
constexpr std::string_view LOADED_LINE =
    "World interactions: 2 doors, 4 trigger volumes (script threads remain pending)\n"
    "Decorations demo: 0 placements, 0 baked duplicates avoided, 0 scripted props deferred\n"
    "Loaded demo: 364 triangles, 19 batches, 0 animated batches, 1 fog volumes, distance fog 1600, 0 fallback images\n"
    "Particles: 1 authored emitters\n";
// The player character, loaded after the visit's entrance is known.
constexpr std::string_view ZUROD_LINE = "Zurod: 30 bones, 5 visible surfaces, 32 locomotion clips\n";

// The toys she starts the demo with.
constexpr std::string_view LOADOUT_LINE = "Level loadout demo: Vadure Duriz\n";

// The demo room has no story.
constexpr std::string_view STORY_LINE = "Story demo: 0 conversations, 0 voiced lines\n";

// The developer console's first two lines, echoed when the session creates it.
constexpr std::string_view CONSOLE_LINES =
    "Console output: Orrimond 0.33.0-preview.1 / developer console\n"
    "Console output: Type help. Enter runs; Tab completes; Up/Down history; PgUp/PgDn scroll.\n";

constexpr std::string_view END_LINES =
    "World interactions: 0 uses, 0 exit/teleport contacts\nNPC greetings: 0\n"
    "Weapon actions: 0 emitted, 0 impacts\nViewer closed cleanly. Data folder: ";

TEST_F(GameSessionRun, RunsTheFrameLimitAndEndsCleanly) {
    test::ProgramRun r = run({"--frames", "30"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string(LOADED_LINE) + std::string(STORY_LINE) + std::string(CONSOLE_LINES) +
                         std::string(LOADOUT_LINE) + std::string(ZUROD_LINE) +
                         std::string(END_LINES) + ORR_DEMO_DATA + "\n" +
                         "Audio output: 0 stereo frames consumed, peak 0.0000; 0 footsteps, 0 jumps, 0 landings\n");
}

TEST_F(GameSessionRun, AudioCaptureWritesTheMix) {
    const std::filesystem::path wav = cwd_ / "captures" / "mix.wav";
    std::vector<std::string> args{"--data", ORR_DEMO_DATA, "--map", "demo", "--frames", "30", "--audio-capture",
                                  wav.string()};
    test::ProgramRun r = test::run_program(ORRIMOND_EXE, args, cwd_, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The map's speaker file and its entity name the same speaker; the music
    // fades in; the pack holds every sound a map load preloads.
    EXPECT_NE(r.out.find("\nMusic normal: sound/music/demo_calm.mp3 (loop=true, fade=2s)\n"
                         "Audio demo: 1 ambient emitters, 22 player effects, 0 unavailable files\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("\nAudio output: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nApp audio capture: " + wav.string() + " ("), std::string::npos) << r.out;
    std::ifstream in(wav, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    EXPECT_EQ(bytes[22], 2);     // channels
    EXPECT_EQ(bytes[34], 16);    // bits per sample
}

TEST_F(GameSessionRun, CaptureWritesAPngOfTheLastFrame) {
    test::ProgramRun r = run({"--frames", "30", "--capture", "out.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream png(cwd_ / "out.png", std::ios::binary);
    std::string magic(8, '\0');
    png.read(magic.data(), 8);
    EXPECT_EQ(magic, std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(GameSessionRun, TheFrameProfileReportIsWrittenAtTheFrameLimit) {
    test::ProgramRun r = run({"--frames", "40"}, {"ORRIMOND_FRAME_PROFILE=profile"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string report = test::slurp(cwd_ / "profile" / "demo.json");
    EXPECT_NE(report.find("\"frame_cpu\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"samples\": 10"), std::string::npos) << report;
}

TEST_F(GameSessionRun, AStartInsideTheExitEntersTheNextMapWithNoInput) {
    test::ProgramRun r = run({"--frames", "5", "--entry", "at_exit"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string second =
        "World interactions: 0 doors, 1 trigger volumes (script threads remain pending)\n"
        "Decorations demo2: 0 placements, 0 baked duplicates avoided, 0 scripted props deferred\n"
        "Loaded demo2: 84 triangles, 2 batches, 0 animated batches, 0 fog volumes, distance fog 0, 0 fallback images\n"
        "Particles: 0 authored emitters\n";
    EXPECT_EQ(r.out.find(std::string(LOADED_LINE) + std::string(STORY_LINE) + std::string(CONSOLE_LINES) +
                         std::string(LOADOUT_LINE) + std::string(ZUROD_LINE) + second +
                         "Story demo2: 0 conversations, 0 voiced lines\n"),
              0u)
        << r.out;
    // demo2's start lies outside its exit back: one change, then the session stays.
    EXPECT_EQ(r.out.find("Loaded demo2", r.out.find("Loaded demo2") + 1), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("World interactions: 0 uses, 1 exit/teleport contacts\n"), std::string::npos) << r.out;
}

TEST_F(GameSessionRun, FailuresPrintTheViewerLineAndExitWithOne) {
    // The map is entered before its entrances are known.
    test::ProgramRun r = run({"--frames", "2", "--entry", "nosuch"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Viewer failed: Unknown entrance 'nosuch' in map 'demo'\n");
    EXPECT_EQ(r.out, LOADED_LINE);
}

}  // namespace
}  // namespace orr
