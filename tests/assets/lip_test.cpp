#include "assets/lip.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orr {
namespace {

TEST(ParseLip, ReadsDurationCountAndSamples) {
    struct Case {
        std::string what;
        std::string text;
        LipTrack track;
    };
    const std::vector<Case> cases = {
        {"one line", "2.5 4 0 128 255 64", {2.5f, {0, 128, 255, 64}}},
        {"any white space", "\xE2\x80\x83" "600\n1\r\n\t7\xC2\xA0", {600.0f, {7}}},
        {"tokens after count + 1 never read", "1 1 9", {1.0f, {9}}},
    };
    for (const Case& c : cases) {
        const auto track = parse_lip(c.text);
        ASSERT_TRUE(track.has_value()) << c.what << ": " << track.error().full();
        EXPECT_EQ(*track, c.track) << c.what;
    }
}

TEST(ParseLip, EachFailureHasItsMessage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string(MAX_LIP_BYTES + 1, ' '), "LIP file too large"},
        {"", "Missing LIP duration"},
        {" \n ", "Missing LIP duration"},
        {"2.5", "Missing LIP count"},
        {"x 4", "invalid float literal"},
        {"2.5 four", "invalid digit found in string"},
        {"0 4", "Invalid LIP duration"},
        {"600.1 4", "Invalid LIP duration"},
        {"nan 4", "Invalid LIP duration"},
        {"-1 x", "invalid digit found in string"},
        {"2.5 0", "Invalid LIP sample count"},
        {"2.5 12003", "Invalid LIP sample count"},
        {"2.5 4 0 128 255", "LIP sample count mismatch"},
        {"2.5 4 0 128 255 64 1", "LIP sample count mismatch"},
        {"2.5 4 0 128 255 64 1 word", "LIP sample count mismatch"},
        {"2.5 4 0 128 256 64", "invalid digit found in string"},
        {"2.5 1 \xFF", "Invalid UTF-8"},
    };
    for (const auto& [text, message] : cases) {
        const auto track = parse_lip(text);
        ASSERT_FALSE(track.has_value()) << text.substr(0, 40);
        EXPECT_TRUE(track.error().message().starts_with(message)) << text.substr(0, 40) << ": " << track.error().full();
    }
}

}  // namespace
}  // namespace orr
