#include "core/file_io.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "refusing_folder.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

TEST(PlainFileName, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        std::string name;
        bool plain;
    };
    const Case cases[] = {
        {"skool1", true},        {"demo.bsp", true},    {"..x", true},       {"", false},
        {".", false},            {"..", false},         {"a/b", false},      {"a\\b", false},
        {"/etc", false},         {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_plain_file_name(c.name), c.plain) << c.name;
}

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("orr-file-io-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(FileIoTest, ReplacesWholeAndNamesTheRequestedFile) {
    const auto path = dir_ / "settings.json";
    ASSERT_TRUE(replace_file(path, "first"));
    ASSERT_TRUE(replace_file(path, "second, longer"));
    EXPECT_EQ(read_file_bounded(path, 100).value(), "second, longer");
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
    // A folder in the way of the temporary file: the old file stays whole,
    // and the error is about the file the caller asked for.
    fs::create_directory(dir_ / "settings.json.tmp");
    auto blocked = replace_file(path, "third");
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().full(), "Cannot write " + path.string() + ": Is a directory");
    EXPECT_EQ(read_file_bounded(path, 100).value(), "second, longer");
}

TEST_F(FileIoTest, WritabilityIsKnownBeforeTheWriteAndCreatesNothing) {
    write("file", "x");
    fs::create_directory(dir_ / "folder");
    struct Case {
        fs::path path;
        std::string error;  // empty: writable
    };
    const Case cases[] = {
        {dir_ / "new.png", ""},
        {dir_ / "file", ""},
        {dir_ / "deep" / "er" / "new.png", ""},
        {dir_ / "folder", "Cannot write " + (dir_ / "folder").string() + ": Is a directory"},
        {dir_ / "file" / "x.png", "Cannot write " + (dir_ / "file" / "x.png").string() + ": " + (dir_ / "file").string() +
                                      " is not a folder"},
        {dir_ / "file" / "sub" / "x.png",
         "Cannot write " + (dir_ / "file" / "sub" / "x.png").string() + ": " + (dir_ / "file").string() +
             " is not a folder"},
        // A folder that takes no new entries, even from the superuser.
        {"/sys/orr-capture.png", "Cannot write /sys/orr-capture.png: " + test::refusing_folder_reason()},
    };
    for (const Case& c : cases) {
        auto r = check_replaceable(c.path);
        if (c.error.empty()) EXPECT_TRUE(r) << c.path << ": " << r.error().full();
        else if (!r) EXPECT_EQ(r.error().full(), c.error) << c.path;
        else ADD_FAILURE() << c.path << " was taken as writable";
    }
    // Nothing was left behind and no folder was made.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"file", "folder"}));
    // The same read-only folder at write time names the file asked for.
    auto written = replace_file("/sys/orr-capture.png", "bytes");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().full(), "Cannot write /sys/orr-capture.png: " + test::refusing_folder_reason());
}

TEST_F(FileIoTest, BoundedReadsTakeRegularFilesUpToTheirCap) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory_symlink(dir_, dir_ / "folder-link");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    fs::create_symlink("/dev/zero", dir_ / "zeros");
    struct Case {
        const char* what;
        std::function<fs::path()> make;
        std::uint64_t cap;
        std::string bytes;  // expected content, or
        std::string error;  // the expected error after the path
    };
    const Case cases[] = {
        {"a small file", [&] { return write("a", "hello"); }, 16, "hello", ""},
        {"exactly the cap", [&] { return write("b", "12345"); }, 5, "12345", ""},
        {"an empty file", [&] { return write("c", ""); }, 0, "", ""},
        {"one byte over", [&] { return write("d", "123456"); }, 5, "", "Cannot read {}: larger than 5 bytes"},
        {"a folder", [&] { return dir_; }, 1 << 20, "", "Cannot read {}: Is a directory"},
        {"a link to a folder", [&] { return dir_ / "folder-link"; }, 1 << 20, "", "Cannot read {}: Is a directory"},
        {"a FIFO, which must not wait for a writer", [&] { return fifo; }, 1 << 20, "",
         "Cannot read {}: not a regular file"},
        {"an endless device", [&] { return dir_ / "zeros"; }, 1 << 20, "", "Cannot read {}: not a regular file"},
        {"a missing file", [&] { return dir_ / "missing"; }, 1 << 20, "", "Cannot open {}: No such file or directory"},
        {"a dangling link", [&] { return dir_ / "dangling"; }, 1 << 20, "", "Cannot open {}: No such file or directory"},
    };
    for (const Case& c : cases) {
        const fs::path path = c.make();
        auto r = read_file_bounded(path, c.cap);
        if (c.error.empty()) {
            ASSERT_TRUE(r) << c.what << ": " << r.error().full();
            EXPECT_EQ(*r, c.bytes) << c.what;
        } else {
            ASSERT_FALSE(r) << c.what;
            std::string expected = c.error;
            expected.replace(expected.find("{}"), 2, path.string());
            EXPECT_EQ(r.error().full(), expected) << c.what;
        }
    }
}

}  // namespace
}  // namespace orr
