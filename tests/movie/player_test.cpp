#include "movie/player/story_movie.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "audio/sound_manager.hpp"
#include "fixturepack/pack.hpp"
#include "platform/headless.hpp"
#include "platform/keys.hpp"

namespace orr::movie {
namespace {

// A scratch folder per test: the pack under data/, the check's pictures under private/.
class MovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("movie-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        std::filesystem::remove_all(dir_);
    }

    // A pack of these manifest lines after "archive pak0.pk3".
    std::optional<AssetPack> pack(std::string_view lines) {
        const std::filesystem::path data = dir_ / ("data" + std::to_string(packs_++));
        auto archives = fixturepack::build_pack("archive pak0.pk3\n" + std::string(lines), "test", ORR_FIXTURE_ROOT);
        EXPECT_TRUE(archives) << archives.error().full();
        if (!archives) return std::nullopt;
        EXPECT_TRUE(fixturepack::write_pack(*archives, data));
        auto opened = open_asset_pack(data, *list_pack_archives(data));
        EXPECT_TRUE(opened) << opened.error().full();
        if (!opened) return std::nullopt;
        return std::move(*opened);
    }

    struct Played {
        Result<bool> result = false;
        std::uint64_t frames = 0;
        std::string out;
    };

    // Plays a film on the headless shell (60 frames a second, no audio device).
    Played play(AssetPack& pack, std::string name, platform::HeadlessShell& shell) {
        audio::SoundManager sound = audio::start_audio_output(true, std::nullopt);
        const UiAssets ui;
        InputState input;
        const Preferences preferences;
        Played played;
        platform::WindowEntry entry = [&](platform::Shell& window) -> Task<Result<void>> {
            window.prevent_quit();
            return [](Played& out, Task<Result<bool>> film) -> Task<Result<void>> {
                out.result = co_await film;
                co_return ok();
            }(played, play_story_movie(name, pack, sound, ui, input, preferences, window));
        };
        ::testing::internal::CaptureStdout();
        auto frames = shell.run(entry, 2000);
        played.out = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(frames) << frames.error().full();
        played.frames = frames.value_or(0);
        return played;
    }

    std::filesystem::path dir_;
    std::filesystem::path old_cwd_;
    int packs_ = 0;
};

// Five frames at 30 per second with a soundtrack; a 90-frame film for holds.
constexpr std::string_view FILMS =
    "film video/opening.roq films/tiny.film\n"
    "sound video/opening.mp3 tone 220 200 8000 1\n"
    "film video/ending.roq films/demo-opening.film\n"
    "sound video/ending.mp3 tone 220 3000 8000 1\n";

platform::InputEvent key_down(platform::KeyCode key) { return platform::KeyDown{key, false}; }
platform::InputEvent key_up(platform::KeyCode key) { return platform::KeyUp{key}; }

TEST_F(MovieTest, RunsToItsEndOnItsOwnClock) {
    auto p = pack(FILMS);
    ASSERT_TRUE(p);
    platform::HeadlessShell shell;
    const Played played = play(*p, "opening", shell);
    ASSERT_TRUE(played.result) << played.result.error().full();
    EXPECT_TRUE(*played.result);
    // The start-up resume, 10 resumes of film clock (the last finds the film
    // over) and the one the end waits for.
    EXPECT_EQ(played.frames, 1u + 10u + 1u);
    EXPECT_EQ(played.out, "Story movie opening: first frame presented\n");
    EXPECT_EQ(shell.null_gpu().live_textures(), 0u);
}

TEST_F(MovieTest, TargetFrameFollowsTheClock) {
    EXPECT_EQ(movie_target_frame(30, 0.0), 1.0);
    EXPECT_EQ(movie_target_frame(30, 1.0 / 30.0 - 1e-9), 1.0);
    EXPECT_EQ(movie_target_frame(30, 1.0), 31.0);
    // N frames at rate r end once floor(r x clock) + 1 > N: after N / r seconds.
    EXPECT_LE(movie_target_frame(25, 49.0 / 25.0), 50.0);
    EXPECT_GT(movie_target_frame(25, 2.0), 50.0);
}

TEST_F(MovieTest, StartFailures) {
    struct Case {
        const char* name;
        std::string lines;
        std::string film;
        std::string message;
    };
    const std::vector<Case> cases{
        {"unknown name", std::string(FILMS), "middle", "Unknown story movie"},
        {"no film", "sound video/opening.mp3 tone 220 200 8000 1\n", "opening",
         "Asset not found: video/opening.roq"},
        {"no soundtrack", "film video/opening.roq films/tiny.film\n", "opening", "Asset not found: video/opening.mp3"},
        {"soundtrack not a sound", "film video/opening.roq films/tiny.film\nfile video/opening.mp3 films/tiny.film\n",
         "opening", ""},
        {"first frame fails", "film video/opening.roq films/fault-trailing.film\nsound video/opening.mp3 tone 220 200 8000 1\n",
         "opening", "Trailing movie frame data: 3 bytes after frame 0"},
    };
    for (const auto& c : cases) {
        auto p = pack(c.lines);
        ASSERT_TRUE(p);
        platform::HeadlessShell shell;
        const Played played = play(*p, c.film, shell);
        ASSERT_FALSE(played.result) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(played.result.error().full(), c.message) << c.name;
        }
        EXPECT_EQ(played.out, "") << c.name;
        EXPECT_EQ(played.frames, 1u) << c.name;
    }
}

TEST_F(MovieTest, HoldToSkipNeedsARelease) {
    auto p = pack(FILMS);
    ASSERT_TRUE(p);
    // Enter held from before the start: the 3-second film plays to its end.
    {
        platform::HeadlessShell shell;
        shell.script(0, {key_down(platform::keys::ENTER)});
        const Played played = play(*p, "ending", shell);
        ASSERT_TRUE(played.result);
        EXPECT_GE(played.frames, 180u);
    }
    // Released at frame 20 and held again from frame 30: 0.65 s later the film ends.
    {
        platform::HeadlessShell shell;
        shell.script(0, {key_down(platform::keys::ENTER)});
        shell.script(20, {key_up(platform::keys::ENTER)});
        shell.script(30, {key_down(platform::keys::ENTER)});
        const Played played = play(*p, "ending", shell);
        ASSERT_TRUE(played.result);
        EXPECT_TRUE(*played.result);
        EXPECT_GE(played.frames, 30u + 39u);
        EXPECT_LE(played.frames, 30u + 42u);
    }
    // A hold shorter than 0.65 s, released and held again: only the second counts from its start.
    {
        platform::HeadlessShell shell;
        shell.script(10, {key_down(platform::keys::ENTER)});
        shell.script(40, {key_up(platform::keys::ENTER)});
        shell.script(50, {key_down(platform::keys::ENTER)});
        const Played played = play(*p, "ending", shell);
        ASSERT_TRUE(played.result);
        EXPECT_GE(played.frames, 50u + 39u);
        EXPECT_LE(played.frames, 50u + 42u);
    }
}

TEST_F(MovieTest, PauseStopsTheClockAndResetsTheHold) {
    auto p = pack(FILMS);
    ASSERT_TRUE(p);
    // Losing focus pauses; regaining it does not resume until P.
    platform::HeadlessShell shell;
    shell.script(5, {platform::FocusChanged{false}});
    shell.script(25, {platform::FocusChanged{true}});
    shell.script(60, {key_down('P')});
    shell.script(61, {key_up('P')});
    const Played played = play(*p, "opening", shell);
    ASSERT_TRUE(played.result);
    // 10 resumes of film time as before, plus the 55 paused ones.
    EXPECT_EQ(played.frames, 1u + 10u + 55u + 1u);

    // P during a hold pauses and clears it; the hold restarts after P resumes and Enter is pressed anew.
    platform::HeadlessShell second;
    second.script(5, {key_down(platform::keys::ENTER)});
    second.script(20, {key_down('P')});
    second.script(21, {key_up('P')});
    second.script(30, {key_down('P')});
    second.script(31, {key_up('P')});
    second.script(35, {key_up(platform::keys::ENTER)});
    second.script(40, {key_down(platform::keys::ENTER)});
    const Played skipped = play(*p, "ending", second);
    ASSERT_TRUE(skipped.result);
    EXPECT_GE(skipped.frames, 40u + 39u);
    EXPECT_LE(skipped.frames, 40u + 42u);
}

TEST_F(MovieTest, CloseRequestEndsAtTheNextFrame) {
    auto p = pack(FILMS);
    ASSERT_TRUE(p);
    platform::HeadlessShell shell;
    shell.script_close(7);
    const Played played = play(*p, "ending", shell);
    ASSERT_TRUE(played.result);
    EXPECT_FALSE(*played.result);
    EXPECT_EQ(played.frames, 8u);
}

struct CheckCase {
    const char* name;
    std::string lines;
    std::string message;
};

TEST_F(MovieTest, FilmCheckPassesAndCaptures) {
    auto p = pack("film video/opening.roq films/long.film\n"
                  "sound video/opening.mp3 tone 220 39000 8000 1\n"
                  "film video/ending.roq films/tiny.film\n"
                  "sound video/ending.mp3 tone 220 1500 8000 2\n");
    ASSERT_TRUE(p);
    ::testing::internal::CaptureStdout();
    auto checked = run_movie_check(*p);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(checked) << checked.error().full();
    EXPECT_EQ(out,
              "PASS opening: 905 frames, 64x48, 30fps; original soundtrack decoded (39.00s including padding)\n"
              "PASS ending: 5 frames, 32x16, 30fps; original soundtrack decoded (1.50s including padding)\n");
    for (const char* file : {"movie-opening-1.png", "movie-opening-301.png", "movie-opening-901.png",
                             "movie-ending-1.png"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "private" / file)) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "private" / "movie-ending-301.png"));
}

TEST_F(MovieTest, FilmCheckFailures) {
    const std::string ending = "film video/ending.roq films/tiny.film\nsound video/ending.mp3 tone 220 200 8000 1\n";
    auto opening = [](std::string film, std::string sound_ms = "200") {
        return "film video/opening.roq films/" + film + "\nsound video/opening.mp3 tone 220 " + sound_ms +
               " 8000 1\n";
    };
    const std::vector<CheckCase> cases{
        {"truncation", opening("fault-cut.film"), "Invalid movie chunk size"},
        {"2064 wide", opening("fault-width.film"), "Invalid movie dimensions"},
        {"sound chunk", opening("fault-sound-chunk.film"), "Unsupported movie chunk 1020"},
        {"trailing bytes", opening("fault-trailing.film"), "Trailing movie frame data: 3 bytes after frame 0"},
        {"motion outside", opening("fault-motion.film"), "Movie motion outside frame"},
        {"exactly 10 s apart", opening("one-second.film", "11000"), "Movie audio/video length mismatch: audio 11, video 1"},
        {"no soundtrack", "film video/opening.roq films/tiny.film\n", "Asset not found: video/opening.mp3"},
        {"ending fails after opening passes", opening("tiny.film") + "film video/ending.roq films/fault-width.film\n",
         "Invalid movie dimensions"},
    };
    for (const auto& c : cases) {
        auto p = pack(c.lines + (c.lines.find("video/ending") == std::string::npos ? ending : ""));
        ASSERT_TRUE(p) << c.name;
        ::testing::internal::CaptureStdout();
        auto checked = run_movie_check(*p);
        static_cast<void>(::testing::internal::GetCapturedStdout());
        ASSERT_FALSE(checked) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(checked.error().full(), c.message) << c.name;
        }
    }
}

}  // namespace
}  // namespace orr::movie
