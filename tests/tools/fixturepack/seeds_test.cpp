#include "fixturepack/seeds.hpp"

#include <gtest/gtest.h>

#include <set>

#include "tools_run.hpp"

namespace orr::fixturepack {
namespace {

// Every kind gives distinct, non-empty files of its format, checked where a
// system tool knows the format.
TEST(Seeds, EveryKindGivesFilesOfItsFormat) {
    struct Case {
        const char* kind;
        std::string_view head;  // the first bytes every seed starts with, if fixed
        const char* tool;       // a system check that must accept each file, if any
    };
    const Case cases[] = {
        {"map", "FAKK", nullptr},
        {"pack", "PK\x03\x04", "unzip -tq"},
        {"model", "", nullptr},
        {"tan", "TAN ", nullptr},
        {"material", "", nullptr},
        {"entity", "{", nullptr},
        {"json", "", "python3 -m json.tool"},
        {"text", "", nullptr},
        {"tga", "", "identify"},
        {"jpeg", "\xff\xd8", "identify"},
        {"png", "\x89PNG", "identify"},
        {"ftx", "", nullptr},
        {"sound", "", nullptr},  // WAV and MP3
        {"audio-text", "", nullptr},
        {"font", "// small", nullptr},
    };
    const auto out = test::scratch("seeds");
    for (const Case& c : cases) {
        auto seeds = seed_files(c.kind, ORR_FIXTURE_ROOT);
        ASSERT_TRUE(seeds) << c.kind << ": " << seeds.error().full();
        ASSERT_FALSE(seeds->empty()) << c.kind;
        std::set<std::string> names;
        for (const auto& seed : *seeds) {
            EXPECT_TRUE(names.insert(seed.name).second) << c.kind << " repeats " << seed.name;
            ASSERT_GE(seed.bytes.size(), c.head.size()) << seed.name;
            EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), seed.bytes.begin(),
                                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
                << seed.name;
            if (!c.tool) continue;
            const auto path = out / seed.name;
            ASSERT_TRUE(write_file(path, seed.bytes));
            auto run = test::run_tool(std::string(c.tool) + " " + path.string());
            EXPECT_EQ(run.status, 0) << c.tool << " " << seed.name << ": " << run.output;
        }
    }
    auto unknown = seed_files("video", ORR_FIXTURE_ROOT);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().full(), "Unknown seed kind video");
}

TEST(Seeds, WritingListsEveryFileOnceAndDropsOldSeeds) {
    const auto out = test::scratch("seeds-write") / "png";
    const auto list = out.parent_path() / "png.list";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(write_file(out / "stale.png", to_bytes("old")));
    auto seeds = seed_files("png", ORR_FIXTURE_ROOT);
    ASSERT_TRUE(seeds);
    ASSERT_TRUE(write_seeds(*seeds, out, list));
    EXPECT_FALSE(std::filesystem::exists(out / "stale.png"));
    auto text = read_text_file(list);
    ASSERT_TRUE(text);
    std::string expected;
    for (const auto& seed : *seeds) {
        const auto path = std::filesystem::absolute(out / seed.name);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        expected += (expected.empty() ? "" : ",") + path.string();
    }
    EXPECT_EQ(*text, expected);
}

}  // namespace
}  // namespace orr::fixturepack
