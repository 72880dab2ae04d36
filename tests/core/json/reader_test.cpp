#include "core/json/reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/json/writer.hpp"

namespace orr::json {
namespace {

struct SyntaxCase {
    std::string text;
    const char* error;
};

std::string full_error(std::string_view text) {
    auto v = parse(text);
    return v ? std::string("(no error)") : v.error().full();
}

TEST(JsonReader, SyntaxErrorsNameTheFaultAndWhereReadingStopped) {
    const SyntaxCase cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
        {"trux", "expected ident at line 1 column 4"},
        {"x", "expected value at line 1 column 1"},
        {"[1,x]", "expected value at line 1 column 4"},
        {"01", "invalid number at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"1e+", "EOF while parsing a value at line 1 column 3"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-x", "invalid number at line 1 column 2"},
        {"1e400", "number out of range at line 1 column 5"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
        {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\udc00\"", "invalid unicode code point at line 1 column 7"},
        {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xc0\x80\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xf4\x90\x80\x80\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xe2\x82\"", "invalid unicode code point at line 1 column 2"},
        {"1 2", "trailing characters at line 1 column 3"},
        {"[1]\n  x", "trailing characters at line 2 column 3"},
        {"[\n1,\n2 3]", "expected `,` or `]` at line 3 column 3"},
        {std::string("[1,\0]", 5), "expected value at line 1 column 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(full_error(c.text), c.error) << c.text;
}

TEST(JsonReader, NestingStopsOneLevelPastTheLimit) {
    auto nested = [](std::size_t depth, bool objects) {
        std::string s;
        for (std::size_t i = 0; i < depth; ++i) s += objects ? "{\"a\":" : "[";
        s += "1";
        for (std::size_t i = 0; i < depth; ++i) s += objects ? "}" : "]";
        return s;
    };
    EXPECT_TRUE(parse(nested(MAX_DEPTH, false)).has_value());
    EXPECT_TRUE(parse(nested(MAX_DEPTH, true)).has_value());
    EXPECT_EQ(full_error(nested(MAX_DEPTH + 1, false)), "recursion limit exceeded at line 1 column 128");
    EXPECT_EQ(full_error(nested(MAX_DEPTH + 1, true)), "recursion limit exceeded at line 1 column 636");

    // Skipping counts the same levels, so a deep unknown value cannot exhaust the stack.
    const std::string deep = nested(100000, false);
    Reader r(deep);
    auto skipped = r.skip_value();
    ASSERT_FALSE(skipped);
    EXPECT_EQ(skipped.error().message(), "recursion limit exceeded at line 1 column 128");

    // Depth is given back when brackets close: many shallow siblings are fine.
    std::string wide = "[";
    for (int i = 0; i < 500; ++i) wide += (i ? ",[[1]]" : "[[1]]");
    wide += "]";
    EXPECT_TRUE(parse(wide).has_value());
}

TEST(JsonReader, StringsAreDecoded) {
    auto v = parse("[\"plain\",\"q\\\"b\\\\s\\/\\b\\f\\n\\r\\t\",\"\\u00e9\\ud83d\\ude00\",\"\xc3\xa9\",\"\\u0000\"]");
    ASSERT_TRUE(v) << v.error().full();
    const Array& a = *v->as_array();
    EXPECT_EQ(*a[0].as_string(), "plain");
    EXPECT_EQ(*a[1].as_string(), "q\"b\\s/\b\f\n\r\t");
    EXPECT_EQ(*a[2].as_string(), "\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(*a[3].as_string(), "\xc3\xa9");
    EXPECT_EQ(*a[4].as_string(), std::string(1, '\0'));
}

TEST(JsonReader, LaterRepeatedKeyWinsInTheTree) {
    auto v = parse("{\"b\":1,\"a\":2,\"b\":3}");
    ASSERT_TRUE(v);
    EXPECT_EQ(to_text(*v), "{\"a\":2,\"b\":3}");
}

TEST(JsonReader, WhitespaceIsOnlySpaceTabNewlineAndReturn) {
    EXPECT_TRUE(parse(" \t\r\n[ 1 , 2 ]\n").has_value());
    EXPECT_EQ(full_error("\f1"), "expected value at line 1 column 1");
    EXPECT_EQ(full_error("\xc2\xa0" "1"), "expected value at line 1 column 1");
}

}  // namespace
}  // namespace orr::json
