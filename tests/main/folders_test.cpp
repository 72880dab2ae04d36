// The settings folder and the data folder's path file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "main/folders.hpp"
#include "preferences/settings_folder.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("orr-folders-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::unsetenv("ORRIMOND_SETTINGS_DIR");
    }
    void TearDown() override {
        ::unsetenv("ORRIMOND_SETTINGS_DIR");
        fs::remove_all(dir_);
    }
    fs::path write(const std::string& bytes) {
        fs::path file = dir_ / "data-path.txt";
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    fs::path dir_;
};

TEST_F(FolderTest, SettingsFolderFollowsTheVariable) {
    EXPECT_EQ(resolve_settings_dir("preferences.json"), fs::path("private") / "preferences.json");
    ::setenv("ORRIMOND_SETTINGS_DIR", "/tmp/P", 1);
    EXPECT_EQ(resolve_settings_dir("preferences.json"), fs::path("/tmp/P/preferences.json"));
    // Empty: the working folder.
    ::setenv("ORRIMOND_SETTINGS_DIR", "", 1);
    EXPECT_EQ(resolve_settings_dir("preferences.json"), fs::path("preferences.json"));
    // An absolute relative part replaces the base.
    ::setenv("ORRIMOND_SETTINGS_DIR", "P", 1);
    EXPECT_EQ(resolve_settings_dir("/abs/x.json"), fs::path("/abs/x.json"));
}

TEST_F(FolderTest, DataPathFileIsTrimmed) {
    struct Case {
        std::string bytes;
        std::string folder;
        bool named;  // the file named the folder
    };
    const Case cases[] = {
        {"  game/base  \n", "game/base", true},
        {"\r\n\tdata dir with spaces\r\n", "data dir with spaces", true},
        // Unicode white space around it too (no-break space, ideographic space).
        {"\xC2\xA0/srv/pk3\xE3\x80\x80", "/srv/pk3", true},
        {"", "zurod_202106/Zurod1/bin/base", false},
        {" \n\t ", "zurod_202106/Zurod1/bin/base", false},
    };
    for (const Case& c : cases) {
        const fs::path file = write(c.bytes);
        const DataFolderChoice choice = choose_data_dir(file);
        EXPECT_EQ(choice.folder, c.folder) << c.bytes;
        ASSERT_EQ(choice.source.has_value(), c.named) << c.bytes;
        if (c.named) {
            EXPECT_EQ(choice.source->file, file.string());
            EXPECT_FALSE(choice.source->unusable.has_value()) << c.bytes;
        }
    }
    const DataFolderChoice missing = choose_data_dir(dir_ / "missing.txt");
    EXPECT_EQ(missing.folder, "zurod_202106/Zurod1/bin/base");
    EXPECT_FALSE(missing.source.has_value());
}

TEST_F(FolderTest, AnUnusableDataPathFileIsKeptAsTheProblem) {
    const fs::path fifo = dir_ / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path file;
        std::string problem;
    };
    const Case cases[] = {
        {write("\xFF\xFE" "b"), "Cannot read " + (dir_ / "data-path.txt").string() + ": not UTF-8 text"},
        {dir_, "Cannot read " + dir_.string() + ": Is a directory"},
        {fifo, "Cannot read " + fifo.string() + ": not a regular file"},
    };
    for (const Case& c : cases) {
        const DataFolderChoice choice = choose_data_dir(c.file);
        EXPECT_EQ(choice.folder, "zurod_202106/Zurod1/bin/base");
        ASSERT_TRUE(choice.source && choice.source->unusable) << c.file;
        EXPECT_EQ(choice.source->unusable->full(), c.problem);
        // The run that would use it fails naming the file, before any listing.
        auto opened = open_game_data(choice.folder, choice.source);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().full(), "No data folder: pass --data <base folder>: " + c.problem);
    }
}

TEST_F(FolderTest, OpeningTheDataFolder) {
    const std::string missing = (dir_ / "nowhere").string();
    auto r = open_game_data(missing);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "Cannot read game data at " + missing + ". Pass --data <base folder>.");
    EXPECT_EQ(r.error().chain().size(), 2u);

    auto empty = open_game_data(dir_.string());
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().full(), "No PK3 archives found in " + dir_.string());

    // A file given as the data folder fails in the listing.
    const fs::path file = write("x");
    auto not_folder = open_game_data(file.string());
    ASSERT_FALSE(not_folder.has_value());
    EXPECT_EQ(not_folder.error().message(), "Cannot read game data at " + file.string() + ". Pass --data <base folder>.");

    // A folder named by the data-path file says so.
    auto named = open_game_data(missing, DataFolderSource{"private/data-path.txt", std::nullopt});
    ASSERT_FALSE(named);
    EXPECT_EQ(named.error().full(), "Data folder named in private/data-path.txt: Cannot read game data at " + missing +
                                        ". Pass --data <base folder>.: No such file or directory");
}

}  // namespace
}  // namespace orr
