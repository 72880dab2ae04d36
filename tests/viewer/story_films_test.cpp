// The story films in the session: a new game in the village opens with the
// opening film; a failing film is reported and play goes on.
#include "session_fixture.hpp"
#include "viewer/start/start_up.hpp"

namespace orr::test {
namespace {

constexpr std::string_view VILLAGE_FILMS =
    "archive pak0.pk3\n"
    "map maps/gvillage.bsp maps/demo.fxmap\n"
    "film video/opening.roq films/tiny.film\n"
    "sound video/opening.mp3 tone 220 200 8000 1\n";

class OpeningFilmTest : public SessionTest {
protected:
    Result<std::vector<fixturepack::BuiltArchive>> pack_archives() override {
        return fixturepack::build_pack(manifest, "test manifest", ORR_FIXTURE_ROOT);
    }
    std::string manifest = std::string(VILLAGE_FILMS) + std::string(ZUROD_MANIFEST);
};

TEST_F(OpeningFilmTest, NewGameInTheVillagePlaysTheFilmFirst) {
    options.map = "gvillage";
    options.new_game = true;
    closes.push_back(40);
    ::testing::internal::CaptureStderr();
    auto result = run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result) << result.error().full();
    EXPECT_NE(out.find("Story movie opening: first frame presented\n"), std::string::npos) << out;
    EXPECT_EQ(err.find("Opening film unavailable"), std::string::npos) << err;
    // Start-up's two loading frames, then the film's 12 resumes, then game frames.
    ASSERT_FALSE(ends.empty());
    EXPECT_GE(ends.front().resume, 2u + 11u);
    EXPECT_NE(ends.front().notice.text, OPENING_FILM_NOTICE);
}

TEST_F(OpeningFilmTest, ClosingDuringTheFilmEndsTheSession) {
    options.map = "gvillage";
    options.new_game = true;
    closes.push_back(5);
    auto result = run();
    ASSERT_TRUE(result) << result.error().full();
    EXPECT_TRUE(ends.empty());
}

class MissingFilmTest : public OpeningFilmTest {
protected:
    MissingFilmTest() {
        manifest = "archive pak0.pk3\nmap maps/gvillage.bsp maps/demo.fxmap\n" + std::string(ZUROD_MANIFEST);
    }
};

TEST_F(MissingFilmTest, AFailingFilmIsReportedAndPlayGoesOn) {
    options.map = "gvillage";
    options.new_game = true;
    closes.push_back(10);
    ::testing::internal::CaptureStderr();
    auto result = run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result) << result.error().full();
    EXPECT_NE(err.find("Opening film unavailable: Asset not found: video/opening.roq\n"), std::string::npos) << err;
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.front().notice.text, OPENING_FILM_NOTICE);
}

TEST_F(OpeningFilmTest, NoFilmWithoutANewGame) {
    options.map = "gvillage";
    closes.push_back(10);
    auto result = run();
    ASSERT_TRUE(result) << result.error().full();
    EXPECT_EQ(out.find("Story movie"), std::string::npos);
}

}  // namespace
}  // namespace orr::test
