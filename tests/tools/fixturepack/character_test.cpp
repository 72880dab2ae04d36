#include "fixturepack/character.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace orr::fixturepack {
namespace {

float f32_at(const Bytes& b, std::size_t at) {
    float v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// A version 3 clip keeps its summed root motion at 92 (x) to 100 (z).
constexpr std::size_t MOTION_X = 92, MOTION_Z = 100;

constexpr const char* SMALL = R"(# two bones, one box, two clips
skeleton small.skl
bone -1 0 0 0 Bip01
bone 0 0 3.5 30 LThigh
box legs -1 -1 -14 1 1 0 LThigh
clip walk_nowep walk 4 0.05 32
clip rope_climb_up_right rope_up 2 0.1 8
)";

TEST(Character, WritesTheSkeletonThenEveryClip) {
    auto def = parse_character_text(SMALL);
    ASSERT_TRUE(def) << def.error().full();
    EXPECT_EQ(def->bones[1].name, "LThigh");
    EXPECT_EQ(def->bones[1].parent, 0);
    auto files = write_character(*def);
    ASSERT_TRUE(files) << files.error().full();
    ASSERT_EQ(files->size(), 3u);
    EXPECT_EQ((*files)[0].first, "small.skl");
    EXPECT_EQ((*files)[1].first, "walk_nowep.ska");
    EXPECT_EQ((*files)[2].first, "rope_climb_up_right.ska");
    const Bytes& skl = (*files)[0].second;
    EXPECT_EQ(std::string(skl.begin(), skl.begin() + 4), "SKL ");
    const Bytes& walk = (*files)[1].second;
    EXPECT_EQ(std::string(walk.begin(), walk.begin() + 4), "SKAN");
    // The walk's root motion adds up to its stride.
    EXPECT_FLOAT_EQ(f32_at(walk, MOTION_X), 32.0f);
    const Bytes& rope = (*files)[2].second;
    EXPECT_FLOAT_EQ(f32_at(rope, MOTION_Z), 8.0f);
}

TEST(Character, RefusesWhatCannotBeBuilt) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"bone -1 0 0 0 a\n", "The character names no skeleton file"},
        {"skeleton s.skl\nbone 1 0 0 0 a\n", "Line 2: A bone's parent comes before it"},
        {"skeleton ../s.skl\n", ""},
        {"skeleton s.skl\nclip c walk 0 0.05\n", "Line 2: A clip needs a frame"},
        {"skeleton s.skl\nbox s 0 0 0 1 1 1\n", "Line 2: Unknown statement or wrong argument count"},
    };
    for (const Case& c : cases) {
        auto def = parse_character_text(c.text);
        ASSERT_FALSE(def) << c.text;
        if (!c.message.empty()) {
            EXPECT_EQ(def.error().full().substr(0, c.message.size()), c.message) << c.text;
        }
    }
    auto unknown = parse_character_text("skeleton s.skl\nbone -1 0 0 0 a\nbox s 0 0 0 1 1 1 a\nclip c dance 2 0.05\n");
    ASSERT_TRUE(unknown);
    auto written = write_character(*unknown);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().full().find("Unknown movement dance"), std::string::npos) << written.error().full();
    auto no_bone = parse_character_text("skeleton s.skl\nbone -1 0 0 0 a\nbox s 0 0 0 1 1 1 b\n");
    ASSERT_TRUE(no_bone);
    EXPECT_FALSE(write_character(*no_bone));
}

}  // namespace
}  // namespace orr::fixturepack
