// The executable against a hostile environment, without a window: full and
// closed output streams, huge, endless and blocking files where the program
// reads, unsafe map names in a pack and capture paths that cannot be written.
// Every run must end by itself with status 1 and one line naming the problem
// (or succeed where the case is harmless), inside a small address space.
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
#include "refusing_folder.hpp"
#include "zip_builder.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

// Far below what reading a 4 GiB file whole would take, well above what a
// run that refuses it needs.
constexpr std::uint64_t ADDRESS_SPACE = std::uint64_t{512} << 20;
constexpr std::chrono::seconds TIME_LIMIT{30};

void copy_demo(const fs::path& cwd, const std::string& folder) {
    fs::create_directories(cwd / folder);
    fs::copy_file(fs::path(ORR_DEMO_DATA) / "pak0.pk3", cwd / folder / "pak0.pk3");
}

void write_data_path(const fs::path& cwd, const std::string& bytes) {
    fs::create_directories(cwd / "private");
    std::ofstream(cwd / "private" / "data-path.txt", std::ios::binary) << bytes;
}

void huge_file(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{}";
    fs::resize_file(file, std::uint64_t{4} << 30);  // sparse: no disk is spent
}

void fifo(const fs::path& file) {
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
}

void link_to(const fs::path& file, const fs::path& target) {
    fs::create_directories(file.parent_path());
    fs::create_symlink(target, file);
}

// A pack whose map entries carry names that no map option could take back.
void hostile_names_pack(const fs::path& cwd) {
    fs::create_directories(cwd / "names");
    test::write_zip(cwd / "names" / "pak0.pk3", {{.name = "maps/ok.bsp", .data = "x"},
                                                 {.name = "maps/maps/x.bsp.bsp", .data = "x"},
                                                 {.name = "maps/.bsp", .data = "x"},
                                                 {.name = "maps/..bsp", .data = "x"},
                                                 {.name = "maps/...bsp", .data = "x"},
                                                 {.name = "maps/two\nlines.bsp", .data = "x"},
                                                 {.name = "maps/bell\a.bsp", .data = "x"}});
}

const std::string DEMO = ORR_DEMO_DATA;
const std::string NOT_WRITTEN = "Orrimond: Cannot write to standard output: No space left on device\n";
const std::string CLOSED = "Orrimond: Cannot write to standard output: Bad file descriptor\n";
const std::string NO_DATA_FOLDER = "Orrimond: No data folder: pass --data <base folder>: Cannot read private/data-path.txt: ";

class OrrimondHostile : public ::testing::Test {
protected:
    void run_cases(const std::vector<test::HostileCase>& cases) {
        test::RunSetup setup;
        setup.address_space_bytes = ADDRESS_SPACE;
        setup.time_limit = TIME_LIMIT;
        test::run_hostile_cases(cases, fs::temp_directory_path() / ("orr-hostile-" + std::to_string(::getpid())), setup);
    }
};

TEST_F(OrrimondHostile, OutputThatCannotBeWrittenEndsWithStatusOne) {
    using test::Stream;
    const std::vector<std::string> list{"--data", DEMO, "--list"};
    run_cases({
        {"list to a full device", {}, list, Stream::Full, Stream::Captured, 1, NOT_WRITTEN},
        {"list to a closed stream", {}, list, Stream::Closed, Stream::Captured, 1, CLOSED},
        {"help to a full device", {}, {"--help"}, Stream::Full, Stream::Captured, 1, NOT_WRITTEN},
        {"help to a closed stream", {}, {"--help"}, Stream::Closed, Stream::Captured, 1, CLOSED},
        {"an option error to a full device", {}, {"--bogus"}, Stream::Captured, Stream::Full, 1, "", ""},
        {"an option error to a closed stream", {}, {"--bogus"}, Stream::Captured, Stream::Closed, 1, "", ""},
        {"both streams closed", {}, list, Stream::Closed, Stream::Closed, 1, "", ""},
        {"a map report to a full device", {}, {"--data", DEMO, "--inspect", "--map", "demo"}, Stream::Full,
         Stream::Captured, 1, NOT_WRITTEN},
        {"a pack validation to a full device", {}, {"--data", DEMO, "--validate-all"}, Stream::Full, Stream::Captured,
         1, NOT_WRITTEN},
        // A later file must not take the closed stream's place: the listing
        // opens the archive after the stream was found closed.
        {"list with standard error closed", {}, list, Stream::Captured, Stream::Closed, 0, "", "demo\ndemo2\ngvillage\n"},
    });
}

TEST_F(OrrimondHostile, TheDataPathFileIsReadBoundedAndNamed) {
    const std::vector<std::string> list{"--list"};
    run_cases({
        {"a 4 GiB data-path file", [](const fs::path& cwd) { huge_file(cwd / "private" / "data-path.txt"); }, list,
         test::Stream::Captured, test::Stream::Captured, 1, NO_DATA_FOLDER + "larger than 65536 bytes\n"},
        {"a data-path file that is an endless device",
         [](const fs::path& cwd) { link_to(cwd / "private" / "data-path.txt", "/dev/zero"); }, list,
         test::Stream::Captured, test::Stream::Captured, 1, NO_DATA_FOLDER + "not a regular file\n"},
        {"a data-path file that is a FIFO", [](const fs::path& cwd) { fifo(cwd / "private" / "data-path.txt"); }, list,
         test::Stream::Captured, test::Stream::Captured, 1, NO_DATA_FOLDER + "not a regular file\n"},
        {"a data-path file that is a folder",
         [](const fs::path& cwd) { fs::create_directories(cwd / "private" / "data-path.txt"); }, list,
         test::Stream::Captured, test::Stream::Captured, 1, NO_DATA_FOLDER + "Is a directory\n"},
        {"a data-path file that is not UTF-8", [](const fs::path& cwd) { write_data_path(cwd, "d\xE9mo\n"); }, list,
         test::Stream::Captured, test::Stream::Captured, 1, NO_DATA_FOLDER + "not UTF-8 text\n"},
        {"a broken data-path file is ignored when --data names the folder",
         [](const fs::path& cwd) { fifo(cwd / "private" / "data-path.txt"); }, {"--data", DEMO, "--list"},
         test::Stream::Captured, test::Stream::Captured, 0, "", "demo\ndemo2\ngvillage\n"},
        {"a data-path file names the folder",
         [](const fs::path& cwd) {
             copy_demo(cwd, "named");
             write_data_path(cwd, " named\n");
         },
         list, test::Stream::Captured, test::Stream::Captured, 0, "", "demo\ndemo2\ngvillage\n"},
        {"errors say the folder came from the data-path file",
         [](const fs::path& cwd) { write_data_path(cwd, "nowhere\n"); }, list, test::Stream::Captured,
         test::Stream::Captured, 1,
         "Orrimond: Data folder named in private/data-path.txt: Cannot read game data at nowhere. Pass --data <base "
         "folder>.: No such file or directory\n"},
    });
}

TEST_F(OrrimondHostile, ArchivesThatAreNotFilesAreNamedOrSkipped) {
    const std::vector<std::string> list{"--data", "data", "--list"};
    run_cases({
        {"a FIFO named zz.pk3",
         [](const fs::path& cwd) {
             copy_demo(cwd, "data");
             fifo(cwd / "data" / "zz.pk3");
         },
         list, test::Stream::Captured, test::Stream::Captured, 1, "Orrimond: Cannot read data/zz.pk3: not a regular file\n"},
        {"a dangling zz.pk3",
         [](const fs::path& cwd) {
             copy_demo(cwd, "data");
             link_to(cwd / "data" / "zz.pk3", cwd / "gone.pk3");
         },
         list, test::Stream::Captured, test::Stream::Captured, 1,
         "Orrimond: Cannot open data/zz.pk3: No such file or directory\n"},
        {"an endless device named zz.pk3",
         [](const fs::path& cwd) {
             copy_demo(cwd, "data");
             link_to(cwd / "data" / "zz.pk3", "/dev/zero");
         },
         list, test::Stream::Captured, test::Stream::Captured, 1, "Orrimond: Cannot read data/zz.pk3: not a regular file\n"},
        {"a folder named x.pk3 is skipped",
         [](const fs::path& cwd) {
             copy_demo(cwd, "data");
             fs::create_directories(cwd / "data" / "x.pk3");
         },
         list, test::Stream::Captured, test::Stream::Captured, 0, "", "demo\ndemo2\ngvillage\n"},
    });
}

TEST_F(OrrimondHostile, TheListingShowsOnlyNamesTheMapOptionTakes) {
    using test::Stream;
    const std::vector<std::string> data{"--data", "names"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = data;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const std::string unknown = "; use --list\n";
    run_cases({
        {"the listing", hostile_names_pack, with({"--list"}), Stream::Captured, Stream::Captured, 0, "", "ok\n"},
        {"a name stripped of a repeated folder", hostile_names_pack, with({"--map", "x"}), Stream::Captured,
         Stream::Captured, 1, "Orrimond: Unknown map 'x'" + unknown},
        {"the repeated folder itself", hostile_names_pack, with({"--map", "maps/x.bsp"}), Stream::Captured,
         Stream::Captured, 1, "Orrimond: Unknown map 'maps/x.bsp'" + unknown},
        {"a name of one dot", hostile_names_pack, with({"--map", "."}), Stream::Captured, Stream::Captured, 1,
         "Orrimond: Unknown map '.'" + unknown},
        {"a name of two dots", hostile_names_pack, with({"--map", ".."}), Stream::Captured, Stream::Captured, 1,
         "Orrimond: Unknown map '..'" + unknown},
        {"an empty name", hostile_names_pack, with({"--map", ""}), Stream::Captured, Stream::Captured, 1,
         "Orrimond: Unknown map ''" + unknown},
    });
}

TEST_F(OrrimondHostile, BadCapturePathsAreRefusedBeforeAnyFrame) {
    using test::Stream;
    auto capture = [](std::string path) {
        return std::vector<std::string>{"--data", DEMO, "--map", "demo", "--frames", "1", "--capture", std::move(path)};
    };
    const auto blocker = [](const fs::path& cwd) { std::ofstream(cwd / "blocker") << "a file, not a folder"; };
    run_cases({
        {"an extension without an encoder", {}, capture("new/shot.bmp"), Stream::Captured, Stream::Captured, 1,
         "Orrimond: No image encoder for the extension .bmp: new/shot.bmp\n", "", "", "new"},
        {"no extension", {}, capture("new/shot"), Stream::Captured, Stream::Captured, 1,
         "Orrimond: No image format for a path without an extension: new/shot\n", "", "", "new"},
        {"a path that climbs out", {}, capture("new/../../shot.png"), Stream::Captured, Stream::Captured, 1,
         "Orrimond: Capture path leaves its folder: new/../../shot.png\n"},
        {"a file in place of the folder", blocker, capture("blocker/new/shot.png"), Stream::Captured, Stream::Captured,
         1, "Orrimond: Cannot write blocker/new/shot.png: blocker is not a folder\n", "", "", "blocker/new"},
        {"a folder in place of the file", [](const fs::path& cwd) { fs::create_directories(cwd / "shot.png"); },
         capture("shot.png"), Stream::Captured, Stream::Captured, 1, "Orrimond: Cannot write shot.png: Is a directory\n"},
        {"a folder that takes no files", {}, capture("/sys/orr-shot.png"), Stream::Captured, Stream::Captured, 1,
         "Orrimond: Cannot write /sys/orr-shot.png: " + test::refusing_folder_reason() + "\n"},
    });

}

}  // namespace
}  // namespace orr
