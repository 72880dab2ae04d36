// The executable's game session in a hostile environment: preferences that
// are huge, endless, blocking or invalid, a named entrance the map lacks, and
// output streams that cannot be written while a capture is asked for. Each
// run must end by itself in a bounded address space; the capture is written
// even when the lines about it are lost.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hostile_runs.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

// The software renderer's threads are fixed so that the bound does not
// depend on the machine's core count; reading a 4 GiB file whole would not
// fit.
constexpr std::uint64_t ADDRESS_SPACE = std::uint64_t{2} << 30;
constexpr std::chrono::seconds TIME_LIMIT{120};

void preferences_fifo(const fs::path& cwd) {
    fs::create_directories(cwd / "settings");
    ASSERT_EQ(::mkfifo((cwd / "settings" / "preferences.json").c_str(), 0600), 0);
}

void preferences_huge(const fs::path& cwd) {
    fs::create_directories(cwd / "settings");
    std::ofstream(cwd / "settings" / "preferences.json") << "{}";
    fs::resize_file(cwd / "settings" / "preferences.json", std::uint64_t{4} << 30);
}

void preferences_endless(const fs::path& cwd) {
    fs::create_directories(cwd / "settings");
    fs::create_symlink("/dev/zero", cwd / "settings" / "preferences.json");
}

void preferences_invalid(const fs::path& cwd) {
    fs::create_directories(cwd / "settings");
    std::ofstream(cwd / "settings" / "preferences.json") << "{\"always_run\": true, \"pad_deadzone\": 0.05}";
}

const std::string UNUSED = "Preferences not used, the defaults apply: ";
const std::string LOST = "Orrimond: Cannot write to standard output: No space left on device\n";

TEST(OrrimondHostileWindow, SessionRunsEndCleanlyAndSayWhatWentWrong) {
    using test::Stream;
    auto session = [](std::vector<std::string> extra) {
        std::vector<std::string> args{"--data", ORR_DEMO_DATA, "--map", "demo", "--no-audio", "--frames", "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    // The session prints its own progress lines: standard output is not compared.
    const auto none = std::nullopt;
    const std::string png = "shots/out.png";
    const std::vector<test::HostileCase> cases = {
        {"preferences that are a FIFO", preferences_fifo, session({}), Stream::Captured, Stream::Captured, 0,
         UNUSED + "Cannot read settings/preferences.json: not a regular file\n", none},
        {"preferences of 4 GiB", preferences_huge, session({}), Stream::Captured, Stream::Captured, 0,
         UNUSED + "Cannot read settings/preferences.json: larger than 1048576 bytes\n", none},
        {"preferences that are an endless device", preferences_endless, session({}), Stream::Captured,
         Stream::Captured, 0, UNUSED + "Cannot read settings/preferences.json: not a regular file\n", none},
        {"preferences with one value out of range", preferences_invalid, session({}), Stream::Captured,
         Stream::Captured, 0, UNUSED + "settings/preferences.json: \"pad_deadzone\": Invalid controller deadzone\n",
         none},
        {"an entrance the map does not have", {}, session({"--entry", "nosuch"}), Stream::Captured, Stream::Captured,
         1, "Viewer failed: Unknown entrance 'nosuch' in map 'demo'\n", none},
        {"a capture with standard output full", {}, session({"--capture", png}), Stream::Full, Stream::Captured, 1,
         LOST, none, png},
        {"a capture with standard output closed", {}, session({"--capture", png}), Stream::Closed, Stream::Captured, 1,
         "Orrimond: Cannot write to standard output: Bad file descriptor\n", none, png},
        {"a capture with both streams full", {}, session({"--capture", png}), Stream::Full, Stream::Full, 1, "", none,
         png},
        {"a failure with standard error full", {}, session({"--entry", "nosuch"}), Stream::Captured, Stream::Full, 1,
         "", none},
    };
    test::RunSetup setup;
    setup.env = {"ORRIMOND_SETTINGS_DIR=settings", "LP_NUM_THREADS=2"};
    setup.address_space_bytes = ADDRESS_SPACE;
    setup.time_limit = TIME_LIMIT;
    test::run_hostile_cases(cases, fs::temp_directory_path() / ("orr-hostile-window-" + std::to_string(::getpid())),
                            setup);
}

}  // namespace
}  // namespace orr
