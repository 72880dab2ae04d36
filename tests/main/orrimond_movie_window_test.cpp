// The film player and the film check through the executable, on the demo
// pack and the generated film packs, each run in a scratch working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "run_program.hpp"

namespace orr {
namespace {

class MovieRun : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_ = std::filesystem::temp_directory_path() /
               ("orrimond-movie-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(cwd_);
        std::filesystem::create_directories(cwd_);
    }
    void TearDown() override { std::filesystem::remove_all(cwd_); }
    test::ProgramRun run(std::vector<std::string> args) {
        return test::run_program(ORRIMOND_EXE, args, cwd_, {"SDL_AUDIODRIVER=dummy"});
    }
    std::filesystem::path cwd_;
};

TEST_F(MovieRun, TheOpeningFilmPlaysToItsEnd) {
    test::ProgramRun r = run({"--data", ORR_DEMO_DATA, "--movie", "opening"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Story movie opening: first frame presented\n", 0), 0u) << r.out;
}

TEST_F(MovieRun, TheEndingFilmPlaysSilentlyWithoutAudio) {
    test::ProgramRun r = run({"--data", ORR_DEMO_DATA, "--movie", "ending", "--no-audio"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Story movie ending: first frame presented\n", 0), 0u) << r.out;
}

TEST_F(MovieRun, AMissingSoundtrackFailsPlayback) {
    test::ProgramRun r = run({"--data", ORR_FIXTURE_DATA "/movie-no-soundtrack", "--movie", "opening"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Movie playback failed: Asset not found: video/opening.mp3\n");
    EXPECT_EQ(r.out, "");
}

// A close request (SDL turns SIGTERM into one) while the 30-second film plays:
// the film sees it at its next frame and the mode ends with success.
TEST_F(MovieRun, ACloseRequestEndsTheFilm) {
    int out_pipe[2];
    ASSERT_EQ(::pipe(out_pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string data = ORR_FIXTURE_DATA "/movie";
        ::execl(ORRIMOND_EXE, ORRIMOND_EXE, "--data", data.c_str(), "--movie", "opening", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out_pipe[1]);
    std::string out;
    char buffer[256];
    while (out.find('\n') == std::string::npos) {
        const ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(out, "Story movie opening: first frame presented\n");
    ::kill(child, SIGTERM);
    int status = -1;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "the film did not end on the close request";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(out_pipe[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(MovieRun, TheFilmCheckDecodesBothFilmsAndCaptures) {
    test::ProgramRun r = run({"--data", ORR_FIXTURE_DATA "/movie", "--movie-check"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "PASS opening: 905 frames, 64x48, 30fps; original soundtrack decoded (30.00s including padding)\n"
              "PASS ending: 50 frames, 128x96, 25fps; original soundtrack decoded (2.00s including padding)\n");
    for (const char* png : {"movie-opening-1.png", "movie-opening-301.png", "movie-opening-901.png",
                            "movie-ending-1.png"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(cwd_ / "private" / png)) << png;
    }
}

TEST_F(MovieRun, TheFilmCheckFailsWithoutSoundtracks) {
    test::ProgramRun r = run({"--data", ORR_FIXTURE_DATA "/movie-no-soundtrack", "--movie-check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Orrimond: Asset not found: video/opening.mp3\n");
}

}  // namespace
}  // namespace orr
