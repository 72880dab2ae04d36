#include "story/script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orr::story {
namespace {

using Tokens = std::vector<std::string>;

struct TokenCase {
    std::string what;
    std::string text;
    Tokens tokens;
};

TEST(TokenizeStoryScript, SplitsWordsLiteralsPunctuationAndComments) {
    const std::vector<TokenCase> cases = {
        {"slashes inside a word, then a block comment", "a//b /* c */ c", {"a//b", "c"}},
        {"line comment ends at a line feed", "a // b c\nd", {"a", "d"}},
        {"line comment ends at a carriage return", "a // b\rd", {"a", "d"}},
        {"line comment on the last line", "a // b", {"a"}},
        {"the opening asterisk does not close", "a /*/ b */ c", {"a", "c"}},
        {"apostrophe literals back to back", "'a''b'", {"a", "b"}},
        {"literal keeps its semicolon", "\"a;b\" c", {"a;b", "c"}},
        {"empty literal", "x \"\" y", {"x", "", "y"}},
        {"literal spans lines, no escapes", "\"a\\\nb\"", {"a\\\nb"}},
        {"other quote inside a literal", "\"it's\"", {"it's"}},
        {"a word ends at a quote", "ab\"cd\"ef", {"ab", "cd", "ef"}},
        {"object call splits at its dots",
         "$zurod.playdialog(\"sound/character/zurod/a.wav\");",
         {"$zurod", ".", "playdialog", "(", "sound/character/zurod/a.wav", ")", ";"}},
        {"a bare path splits at its extension", "sound/x.wav", {"sound/x", ".", "wav"}},
        {"a lone slash starts a word", "/ a/b", {"/", "a/b"}},
        {"every punctuation mark", "{}().;,", {"{", "}", "(", ")", ".", ";", ","}},
        {"Unicode white space separates", "a\u00a0b\u3000c\u2028d", {"a", "b", "c", "d"}},
        {"other non-ASCII stays in the word", "caf\u00e9 x", {"caf\u00e9", "x"}},
        {"invalid bytes stay in the word", "a\xff\xfe b", {"a\xff\xfe", "b"}},
        {"nothing", "  \t\n", {}},
    };
    for (const TokenCase& c : cases) {
        const auto tokens = tokenize_story_script(c.text);
        ASSERT_TRUE(tokens.has_value()) << c.what << ": " << tokens.error().full();
        EXPECT_EQ(*tokens, c.tokens) << c.what;
    }
}

TEST(TokenizeStoryScript, RefusesUnclosedCommentsAndLiterals) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a /* b", "Unclosed story comment"},
        {"a /*/", "Unclosed story comment"},
        {"a \"b", "Unclosed story literal"},
        {"'b\"", "Unclosed story literal"},
    };
    for (const auto& [text, message] : cases) {
        const auto tokens = tokenize_story_script(text);
        ASSERT_FALSE(tokens.has_value()) << text;
        EXPECT_EQ(tokens.error().message(), message) << text;
    }
}

TEST(TokenizeStoryScript, SizeCapIsInclusive) {
    std::string text(MAX_STORY_SCRIPT_BYTES, ' ');
    text.back() = 'x';
    const auto at_cap = tokenize_story_script(text);
    ASSERT_TRUE(at_cap.has_value());
    EXPECT_EQ(*at_cap, Tokens{"x"});
    text.push_back(' ');
    const auto over = tokenize_story_script(text);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().message(), "Story script too large");
}

TEST(IsValidVoicePath, FollowsPrefixSuffixLengthAndDots) {
    const std::string prefix = "sound/character/";
    const std::vector<std::pair<std::string, bool>> cases = {
        {"sound/character/zurod/a.wav", true},
        {"sound/character/.wav", true},             // 20 bytes
        {"sound/character/", false},                // no .wav
        {"Sound/character/zurod/a.wav", false},     // case-sensitive prefix
        {"sound/character/zurod/a.WAV", false},     // case-sensitive suffix
        {"sound/character/../a.wav", false},
        {"sound/character/a..b.wav", false},
        {"sounds/character/a.wav", false},
        {prefix + std::string(255 - prefix.size() - 4, 'a') + ".wav", true},   // 255 bytes
        {prefix + std::string(256 - prefix.size() - 4, 'a') + ".wav", false},  // 256 bytes
    };
    for (const auto& [path, valid] : cases) EXPECT_EQ(is_valid_voice_path(path), valid) << path;
}

TEST(ExtractDialogueCalls, OnlyTheSixTokenPatternIsACall) {
    const auto body = tokenize_story_script(R"(
        $zurod.playdialog("sound/character/zurod/one.wav");
        $$gnome.playdialog("sound/character/gnome/two.wav");
        $zurod.playdialog("sound/character/zurod/three.wav", 1);
        zurod.playdialog("sound/character/zurod/four.wav");
        $zurod.playdialog("sound/character/zurod/../five.wav");
        $zurod.playdialog("sound/character/zurod/six.WAV");
        $zurod.headwatch("sound/character/zurod/seven.wav");
        $.playdialog("sound/character/x/eight.wav");
    )");
    ASSERT_TRUE(body.has_value());
    const std::vector<DialogueCall> expected = {
        {0, "zurod", "sound/character/zurod/one.wav"},
        {1, "gnome", "sound/character/gnome/two.wav"},
        {2, "", "sound/character/x/eight.wav"},
    };
    EXPECT_EQ(extract_dialogue_calls(*body), expected);
}

}  // namespace
}  // namespace orr::story
