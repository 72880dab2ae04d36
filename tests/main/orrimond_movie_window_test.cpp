// The film player and the film check through the executable, on the demo
// pack and the generated film packs, each run in a scratch working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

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
