// The file guards: the temporary file's name and its removal, links at the
// temporary name, the size cap of reads, and the limits on saved values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "core/json/reader.hpp"
#include "save/save_guards.hpp"
#include "save_fixture.hpp"

namespace orr::save {
namespace {

using testing::ScratchFolder;

std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST(SaveGuards, TemporaryName) {
    EXPECT_EQ(temporary_save_path("saves/slot1.json", 4242), "saves/slot1.json.4242.tmp");
    EXPECT_EQ(temporary_save_path("saves/slot1.previous.json", 7), "saves/slot1.previous.json.7.tmp");
    EXPECT_EQ(temporary_save_path("saves/marker", 7), "saves/marker.json.7.tmp");
}

TEST(SaveGuards, ReplacesAndLeavesNoTemporary) {
    ScratchFolder dir;
    const auto target = dir.path() / "slot1.json";
    put(target, "old");
    ASSERT_TRUE(write_file_atomically(target, "new bytes"));
    EXPECT_EQ(contents(target), "new bytes");
    EXPECT_FALSE(std::filesystem::exists(temporary_save_path(target, ::getpid())));
}

TEST(SaveGuards, LinkAtTheTemporaryNameIsNotFollowed) {
    ScratchFolder dir;
    const auto target = dir.path() / "slot1.json";
    const auto victim = dir.path() / "victim";
    put(target, "old");
    put(victim, "untouched");
    std::filesystem::create_symlink(victim, temporary_save_path(target, ::getpid()));
    const Result<void> r = write_file_atomically(target, "new");
    ASSERT_FALSE(r);
    EXPECT_EQ(contents(victim), "untouched");
    EXPECT_EQ(contents(target), "old");
}

TEST(SaveGuards, FailedCreationLeavesTheTargetAlone) {
    ScratchFolder dir;
    // A folder standing where the temporary would be created.
    const auto target = dir.path() / "slot1.json";
    put(target, "old");
    std::filesystem::create_directory(temporary_save_path(target, ::getpid()));
    ASSERT_FALSE(write_file_atomically(target, "new"));
    EXPECT_EQ(contents(target), "old");
}

TEST(SaveGuards, ReadLimit) {
    ScratchFolder dir;
    const auto exact = dir.path() / "exact.json";
    const auto over = dir.path() / "over.json";
    put(exact, std::string(MAX_SAVE_BYTES, 'x'));
    put(over, std::string(MAX_SAVE_BYTES + 1, 'x'));
    const Result<std::string> read = read_save_file_limited(exact);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), MAX_SAVE_BYTES);
    const Result<std::string> refused = read_save_file_limited(over);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().full(), "Save file is too large");

    const auto missing = dir.path() / "missing.json";
    const Result<std::string> none = read_save_file_limited(missing);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().full(), "No readable save at " + missing.string() + ": No such file or directory");
    const Result<std::string> folder = read_save_file_limited(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message(), "No readable save at " + dir.path().string());
}

TEST(SaveGuards, ValueLimits) {
    struct Case {
        std::string text;
        const char* error;  // nullptr: accepted
    };
    const std::string s1024(1024, 'a');
    std::string a10000 = "[0";
    for (int i = 1; i < 10000; ++i) a10000 += ",0";
    const Case cases[] = {
        {"1000000000000", nullptr},
        {"-1000000000000", nullptr},
        {"1000000000000.0", nullptr},
        {"1000000000001", "Invalid save number"},
        {"-1000000000001", "Invalid save number"},
        {"18446744073709551615", "Invalid save number"},
        {"1e300", "Invalid save number"},
        {"\"" + s1024 + "\"", nullptr},
        {"\"" + s1024 + "a\"", "Invalid save string"},
        {a10000 + "]", nullptr},
        {a10000 + ",0]", "Invalid save array"},
        // The array's count is checked before its elements.
        {a10000 + ",\"" + s1024 + "a\"]", "Invalid save array"},
        {"{\"" + s1024 + s1024 + "\":1}", nullptr},
        // Object values in key order: "a" is reported, not "b".
        {"{\"b\":" + a10000 + ",0],\"a\":\"" + s1024 + "a\"}", "Invalid save string"},
        {"[null,true,{\"x\":[1,2e12]}]", "Invalid save number"},
    };
    for (const Case& c : cases) {
        const Result<json::Value> v = json::parse(c.text);
        ASSERT_TRUE(v) << c.text.substr(0, 40);
        const Result<void> r = validate_save_values(*v);
        if (c.error) {
            ASSERT_FALSE(r) << c.text.substr(0, 40);
            EXPECT_EQ(r.error().full(), c.error);
        } else {
            EXPECT_TRUE(r) << c.text.substr(0, 40) << ": " << r.error().full();
        }
    }
    // Counted in bytes: 512 two-byte characters pass, one more fails.
    std::string wide;
    for (int i = 0; i < 512; ++i) wide += "\xc3\xa9";
    EXPECT_TRUE(validate_save_values(json::Value(wide)));
    EXPECT_FALSE(validate_save_values(json::Value(wide + "\xc3\xa9")));
}

TEST(SaveGuards, DeepTreesNeedNoStack) {
    // Deeper than any reader would build: the walk must not recurse.
    json::Value v(std::uint64_t{1});
    for (int i = 0; i < 200000; ++i) {
        json::Array a;
        a.push_back(std::move(v));
        v = json::Value(std::move(a));
    }
    EXPECT_TRUE(validate_save_values(v));
    // Tearing the chain down is the test's own recursion: unwind it by hand.
    while (json::Array* a = v.as_array()) {
        if (a->empty()) break;
        json::Value inner = std::move(a->front());
        v = std::move(inner);
    }
}

}  // namespace
}  // namespace orr::save
