#include "core/file_io.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace orr {
namespace {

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

TEST(ReplaceFile, WritesAndReplacesWhole) {
    const auto dir = std::filesystem::temp_directory_path() / ("orr-file-io-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "settings.json";
    ASSERT_TRUE(replace_file(path, "first"));
    ASSERT_TRUE(replace_file(path, "second, longer"));
    EXPECT_EQ(read_whole_file(path).value(), "second, longer");
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
    // A folder in the way of the temporary file: the old file stays whole.
    std::filesystem::create_directory(dir / "settings.json.tmp");
    EXPECT_FALSE(replace_file(path, "third"));
    EXPECT_EQ(read_whole_file(path).value(), "second, longer");
    EXPECT_FALSE(read_whole_file(dir));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orr
