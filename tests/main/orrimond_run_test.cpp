// The executable end to end, without a window: exit statuses, the single
// failure line and the order of the start-up checks.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

struct Expectation {
    std::vector<std::string> args;
    int status;
    std::string err;
};

class OrrimondRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A working folder without a "private" folder of its own.
        cwd_ = fs::temp_directory_path() / ("orr-run-cwd-" + std::to_string(::getpid()));
        fs::remove_all(cwd_);
        fs::create_directories(cwd_);
    }
    void TearDown() override { fs::remove_all(cwd_); }
    test::ProgramRun run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return test::run_program(ORRIMOND_EXE, args, cwd_, env);
    }
    fs::path cwd_;
};

TEST_F(OrrimondRun, FailureLinesAndStatuses) {
    const std::string demo = ORR_DEMO_DATA;
    const std::string missing = (fs::path("nowhere") / "base").string();
    const std::vector<Expectation> cases = {
        {{"--bogus"}, 1, "Orrimond: Unknown option: --bogus; use --help\n"},
        {{"--frames", "0", "--bogus"}, 1, "Orrimond: --frames must be positive\n"},
        {{"--data", missing, "--coop-probe-host"}, 1, "Orrimond: Unknown option: --coop-probe-host; use --help\n"},
        // The self-test takes the whole list, unknown options included.
        {{"--coop-probe-host", "--bogus"}, 1, "Orrimond: The co-op connectivity self-test is not built yet\n"},
        {{"--coop-probe-join"}, 1, "Orrimond: The co-op connectivity self-test is not built yet\n"},
        // Without --data and a data-path file: the default folder, which is not there.
        {{}, 1, "Orrimond: Cannot read game data at zurod_202106/Zurod1/bin/base. Pass --data <base folder>.: "
                "No such file or directory\n"},
        // The capture check comes before the data folder is touched.
        {{"--data", missing, "--capture", "x.png"}, 1, "Orrimond: --capture requires --frames\n"},
        {{"--data", missing, "--capture", "x.png", "--frames", "2"}, 1,
         "Orrimond: Cannot read game data at " + missing + ". Pass --data <base folder>.: No such file or directory\n"},
        {{"--data", demo, "--world-check"}, 1, "Orrimond: Mode world is not built yet\n"},
        {{"--data", demo, "--school-return-chain-check"}, 1, "Orrimond: Mode school-return-chain is not built yet\n"},
        {{"--data", demo, "--render-check"}, 1, "Orrimond: Mode render is not built yet\n"},
        // The map is checked against the pack before the session's window opens
        // and before a map-reading mode reads anything.
        {{"--data", demo, "--map", "nowhere"}, 1, "Orrimond: Unknown map 'nowhere'; use --list\n"},
        {{"--data", demo, "--map", "nowhere", "--inspect"}, 1, "Orrimond: Unknown map 'nowhere'; use --list\n"},
        {{"--data", demo, "--physics-check", "--map", "nowhere"}, 1, "Orrimond: Unknown map 'nowhere'; use --list\n"},
        // Without --map the physics check takes the default map, which the demo pack lacks.
        {{"--data", demo, "--physics-check"}, 1, "Orrimond: Unknown map 'skool1'; use --list\n"},
        // The film player follows the audio capture rule before any window opens.
        {{"--data", demo, "--movie", "ending", "--audio-capture", "x.wav"}, 1,
         "Orrimond: --audio-capture requires --frames and enabled audio\n"},
        {{"--data", demo, "--campaign-playtest", "--inspect"}, 1, "Orrimond: Unknown map 'skool1'; use --list\n"},
        {{"--data", demo, "--list", "--campaign-playtest"}, 1, "Orrimond: Mode campaign-playtest is not built yet\n"},
        // Early modes run before the audio capture rule; the others after it.
        {{"--data", demo, "--audio-capture", "a.wav", "--gym-check"}, 1, "Orrimond: Mode gym is not built yet\n"},
        {{"--data", demo, "--audio-capture", "a.wav", "--render-check"}, 1,
         "Orrimond: --audio-capture requires --frames and enabled audio\n"},
        {{"--data", demo, "--audio-capture", "a.wav", "--frames", "3", "--no-audio"}, 1,
         "Orrimond: --audio-capture requires --frames and enabled audio\n"},
        {{"--data", demo, "--audio-capture", "a.wav", "--frames", "3", "--render-check"}, 1,
         "Orrimond: Mode render is not built yet\n"},
    };
    for (const Expectation& c : cases) {
        test::ProgramRun r = run(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.err, c.err) << shown;
        EXPECT_EQ(r.out, "") << shown;
    }
}

TEST_F(OrrimondRun, ListPrintsThePackMaps) {
    test::ProgramRun r = run({"--data", ORR_DEMO_DATA, "--list", "--map", "nowhere"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "demo\ndemo2\ngvillage\n");
    EXPECT_EQ(r.err, "");
}

struct ReportCase {
    std::vector<std::string> args;
    std::string out;
};

TEST_F(OrrimondRun, InspectionModesPrintTheirReports) {
    const std::string demo = ORR_DEMO_DATA;
    const std::vector<ReportCase> cases = {
        {{"--data", demo, "--map", "demo", "--inspect"},
         "Map: demo\nFormat: FAKK 42\nArchives: 1\nVertices: 726\nSurfaces: 181 (world: 163)\nEntities: 18\n"
         "Lightmaps: 0\nSpawn: [0, -160, 56] yaw 1.5707964\n"},
        {{"--data", demo, "--validate-all"},
         "OK demo                726 vertices   181 surfaces   18 entities | 27 solid brushes, 0 patch facets\n"
         "OK demo2               168 vertices    42 surfaces    4 entities | 7 solid brushes, 0 patch facets\n"
         "OK gvillage            726 vertices   181 surfaces   17 entities | 27 solid brushes, 0 patch facets\n"
         "PASS: 3 maps, 1620 vertices, 404 surfaces, 18 FTX images, 11 materials.\n"},
    };
    for (const ReportCase& c : cases) {
        test::ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.args.back();
        EXPECT_EQ(r.err, "") << c.args.back();
        EXPECT_EQ(r.out, c.out) << c.args.back();
    }
}

TEST_F(OrrimondRun, PhysicsCheckRunsTheSameEveryTime) {
    const std::string physics = (fs::path(ORR_FIXTURE_DATA) / "physics").string();
    test::ProgramRun first = run({"--data", physics, "--map", "corridor", "--physics-check"});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    EXPECT_TRUE(first.out.ends_with("PASS: 900 fixed ticks, no solid overlap, jump apex 100.03, 6 brush hulls + 0 patch facets.\n"))
        << first.out;
    test::ProgramRun second = run({"--data", physics, "--physics-check", "--map", "corridor"});
    EXPECT_EQ(second.out, first.out);
    // A failing route ends with the failure line after its segment lines.
    test::ProgramRun blocked = run({"--data", physics, "--map", "blocked", "--physics-check"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.err, "Orrimond: Player could not make meaningful progress\n");
    EXPECT_TRUE(blocked.out.starts_with("settle: feet=[0, 0, 0.031250834], moved=23.97,")) << blocked.out;
}

TEST_F(OrrimondRun, DecorationsCheckAuditsEveryMapOfThePack) {
    const std::string field = (fs::path(ORR_FIXTURE_DATA) / "decorations").string();
    test::ProgramRun r = run({"--data", field, "--decorations-check"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("DEFER props/4: conditional visibility or unsupported scripted movement\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" demo/crate parent Some(1)\n"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("MAP props: 501 props, 1 baked, 1 deferred\n"
                                "PASS decorations: 501 placements, 1 bound to movers, 1 baked duplicates avoided, 1 "
                                "scripted placements deferred, 1 textures\n"))
        << r.out;
    // The demo pack has no decorations: too little coverage.
    test::ProgramRun demo = run({"--data", ORR_DEMO_DATA, "--decorations-check"});
    EXPECT_EQ(demo.status, 1);
    EXPECT_NE(demo.err.find("Missing decorative placement coverage"), std::string::npos) << demo.err;
}

TEST_F(OrrimondRun, SwimCheckRunsThePoolAtThreeRatesAndClimbsOut) {
    const std::string pool = (fs::path(ORR_FIXTURE_DATA) / "swim").string();
    test::ProgramRun r = run({"--data", pool, "--swim-check"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("PASS all 3 Pandemonium slime surfaces cover harmful liquid\n"
                                  "Liquid geometry: 4 convex volumes across 2 maps\n"))
        << r.out;
    EXPECT_NE(r.out.find("PASS isolated garden liquid controller: float, dive, surface, swim and stop at 30/60/144 Hz "
                         "(currents checked separately)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("144 Hz stop: Vec3("), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("PASS garden bank routes: checked climbs out to the west and southwest; eight approaches "
                                "stay outside solids\n"))
        << r.out;
    // Two slime pools are one too few.
    test::ProgramRun two = run({"--data", (fs::path(ORR_FIXTURE_DATA) / "swim-two-pools").string(), "--swim-check"});
    EXPECT_EQ(two.status, 1);
    EXPECT_NE(two.err.find("Missing Pandemonium slime surfaces"), std::string::npos) << two.err;
    // Without the garden map the check fails with the pack's error.
    test::ProgramRun demo = run({"--data", ORR_DEMO_DATA, "--swim-check"});
    EXPECT_EQ(demo.status, 1);
    EXPECT_NE(demo.err.find("maps/garden1.bsp"), std::string::npos) << demo.err;
    // It has no slime map either: that part says it did not run.
    EXPECT_TRUE(demo.out.starts_with("NOT RUN slime surfaces: the pack has no map pandemonium\n")) << demo.out;
}

TEST_F(OrrimondRun, HelpPrintsTheUsageAndSucceeds) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"--data", "nowhere", "--help", "--bogus"}}) {
        test::ProgramRun r = run(args);
        EXPECT_EQ(r.status, 0) << args.front();
        EXPECT_EQ(r.err, "") << args.front();
        EXPECT_NE(r.out.find("  --frames <count>        Exit after this many frames (for testing)\n"), std::string::npos);
    }
}

TEST_F(OrrimondRun, DataPathFileNamesTheDataFolder) {
    fs::create_directories(cwd_ / "private");
    std::ofstream(cwd_ / "private" / "data-path.txt") << "  somewhere/else \n";
    test::ProgramRun r = run({});
    EXPECT_EQ(r.err, "Orrimond: Data folder named in private/data-path.txt: Cannot read game data at somewhere/else. "
                     "Pass --data <base folder>.: No such file or directory\n");
    // --data wins; the file is still read, and its absence would be no error.
    r = run({"--data", "given", "--list"});
    EXPECT_EQ(r.err, "Orrimond: Cannot read game data at given. Pass --data <base folder>.: No such file or directory\n");
    // A data folder without archives.
    fs::create_directories(cwd_ / "empty");
    r = run({"--data", "empty"});
    EXPECT_EQ(r.err, "Orrimond: No PK3 archives found in empty\n");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace orr
