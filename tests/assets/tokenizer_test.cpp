#include "assets/tokenizer.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

using Tokens = std::vector<std::string>;

TEST(Tokenizer, CutsTextIntoTokens) {
    struct Case {
        std::string text;
        Tokens tokens;
    };
    const Case cases[] = {
        {"", {}},
        {"  \t\r\n ", {}},
        {"a b\tc\nd", {"a", "b", "c", "d"}},
        {"{\"classname\" \"worldspawn\"}", {"{", "classname", "worldspawn", "}"}},
        {"key{value}x", {"key", "{", "value", "}", "x"}},
        {"\"{\" \"}\"", {"{", "}"}},
        {"\"\"x", {"", "x"}},
        {"\"a\"\"b\"", {"a", "b"}},
        {"say \"he said \\\"hi\\\"\"", {"say", "he said \"hi\""}},
        {"\"back\\slash\" \"\\\\\" end\"", {"back\\slash", "\\\" end"}},
        {"// comment\nafter", {"after"}},
        {"x // trailing comment", {"x"}},
        {"a//b c", {"a//b", "c"}},
        {"\"a//b\" c", {"a//b", "c"}},
        {"/x /", {"/x", "/"}},
        {"\"two\nlines\"", {"two\nlines"}},
        {std::string("\0a\0 b\0", 6), {std::string("a\0", 2), std::string("b\0", 2)}},
        {std::string("\0\0{\0}", 5), {"{", "}"}},
        {"w\"q\"x", {"w\"q\"x"}},
        // Unicode white space separates tokens, other non-ASCII letters do not.
        {"a\u00A0b\u3000c\u2028d\u0085e", {"a", "b", "c", "d", "e"}},
        {"\u00E9t\u00E9 \u200Bz", {"\u00E9t\u00E9", "\u200Bz"}},
    };
    for (const auto& c : cases) {
        auto tokens = tokenize(c.text);
        ASSERT_TRUE(tokens) << c.text;
        EXPECT_EQ(*tokens, c.tokens) << c.text;
    }
}

TEST(Tokenizer, UnterminatedQuoteFails) {
    for (std::string text : {"\"open", "a \"b", "\"ends with escaped quote\\\""}) {
        auto tokens = tokenize(text);
        ASSERT_FALSE(tokens) << text;
        EXPECT_EQ(tokens.error().full(), "Unterminated quoted string");
    }
}

TEST(Tokenizer, LinesSkipEmptyAndFailingLines) {
    const std::string text =
        "first line\r\n"
        "\n"
        "// only a comment\n"
        "\"spans\n"
        "\" lines\n"
        "last\r";
    auto lines = tokenize_lines(text);
    EXPECT_EQ(lines, (std::vector<Tokens>{{"first", "line"}, {"last"}}));
}

}  // namespace
}  // namespace orr
