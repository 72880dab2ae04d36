// The settings folder and the data folder's path file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
    };
    const Case cases[] = {
        {"  game/base  \n", "game/base"},
        {"\r\n\tdata dir with spaces\r\n", "data dir with spaces"},
        // Unicode white space around it too (no-break space, ideographic space).
        {"\xC2\xA0/srv/pk3\xE3\x80\x80", "/srv/pk3"},
        {"", "zurod_202106/Zurod1/bin/base"},
        {" \n\t ", "zurod_202106/Zurod1/bin/base"},
        // Not text: unreadable.
        {"\xFF\xFE" "b", "zurod_202106/Zurod1/bin/base"},
    };
    for (const Case& c : cases) EXPECT_EQ(default_data_dir(write(c.bytes)), c.folder) << c.bytes;
    EXPECT_EQ(default_data_dir(dir_ / "missing.txt"), "zurod_202106/Zurod1/bin/base");
    // A folder in the file's place cannot be read either.
    EXPECT_EQ(default_data_dir(dir_), "zurod_202106/Zurod1/bin/base");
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
}

}  // namespace
}  // namespace orr
