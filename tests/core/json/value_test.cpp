#include "core/json/value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

namespace orr::json {
namespace {

Value parsed(std::string_view text) {
    auto v = parse(text);
    EXPECT_TRUE(v) << text << ": " << (v ? "" : v.error().full());
    return v ? std::move(v).value() : Value();
}

TEST(JsonValue, CanonicalTextSortsKeysAtEveryLevel) {
    const Value v = parsed(
        "{ \"z\": {\"b\": [1, 2.5, {\"d\": null, \"c\": \"x\\ny\"}], \"a\": true},\n"
        "  \"a\": -3, \"m\": 1e21, \"k\": 5.0, \"e\": [], \"f\": {} }");
    EXPECT_EQ(to_text(v),
              "{\"a\":-3,\"e\":[],\"f\":{},\"k\":5.0,\"m\":1e21,\"z\":{\"a\":true,\"b\":[1,2.5,{\"c\":\"x\\ny\",\"d\":null}]}}");
}

TEST(JsonValue, KeysOrderByUnsignedBytesShorterFirst) {
    Object o;
    for (const char* k : {"\xc3\xa9", "ab", "a", "B", "", "a\x7f"}) o.insert(k, Value(true));
    std::string order;
    for (const auto& [k, v] : o) order += "[" + k + "]";
    EXPECT_EQ(order, "[][B][a][ab][a\x7f][\xc3\xa9]");
}

TEST(JsonValue, InsertionOrderDoesNotMatterAndRepeatsReplace) {
    Object a;
    a.insert("version", Value(std::uint64_t{3}));
    a.insert("accumulator", Value(0.5));
    Object b;
    b.insert("accumulator", Value(0.25));
    b.insert("version", Value(std::uint64_t{3}));
    b.insert("accumulator", Value(0.5));
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(to_text(Value(a)), "{\"accumulator\":0.5,\"version\":3}");
    EXPECT_TRUE(a.erase("version"));
    EXPECT_FALSE(a.erase("version"));
    EXPECT_EQ(a.find("version"), nullptr);
}

TEST(JsonValue, EqualityKeepsNumberKindsApart) {
    EXPECT_EQ(parsed("{\"x\":1,\"y\":[1.0,\"s\"]}"), parsed("{\"y\":[1.0,\"s\"],\"x\":1}"));
    EXPECT_NE(parsed("1"), parsed("1.0"));
    EXPECT_NE(parsed("[1]"), parsed("[1,1]"));
    EXPECT_NE(parsed("{\"a\":1}"), parsed("{\"b\":1}"));
    EXPECT_EQ(parsed("-1").kind(), Kind::I64);
    EXPECT_EQ(parsed("1").kind(), Kind::U64);
    EXPECT_EQ(parsed("-0").kind(), Kind::F64);
    // Non-negative signed integers are held as unsigned, as their literal reads.
    EXPECT_EQ(Value(std::int64_t{7}), parsed("7"));
    EXPECT_EQ(Value(std::int8_t{-3}), parsed("-3"));
}

TEST(JsonValue, FloatsAreWidenedAndNonFiniteBecomesNull) {
    EXPECT_EQ(to_text(Value(0.1f)), "0.10000000149011612");
    EXPECT_EQ(to_text(Value(std::numeric_limits<float>::quiet_NaN())), "null");
    EXPECT_EQ(to_text(Value(-std::numeric_limits<double>::infinity())), "null");
    Array a{Value(1.0f), Value(std::numeric_limits<float>::quiet_NaN()), Value(2.0f)};
    EXPECT_EQ(to_text(Value(a)), "[1.0,null,2.0]");
}

TEST(JsonValue, EscapesOnlyQuoteBackslashAndControls) {
    const std::string s = std::string("\"\\/\b\f\n\r\t\x01\x1f\x7f \xc3\xa9") + std::string(1, '\0');
    EXPECT_EQ(to_text(Value(s)), "\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f \xc3\xa9\\u0000\"");
}

TEST(JsonValue, CanonicalTextOfParsedCanonicalTextIsIdentical) {
    const char* texts[] = {
        "{\"a\":[0.10000000149011612,-0.0,1e-7,123456789012345680000.0],\"b\":18446744073709551615}",
        "[null,true,false,\"\",{},[],-9223372036854775808]",
    };
    // The second number of the first text prints in its shortest form.
    EXPECT_EQ(to_text(parsed(texts[0])),
              "{\"a\":[0.10000000149011612,-0.0,1e-7,1.2345678901234568e20],\"b\":18446744073709551615}");
    EXPECT_EQ(to_text(parsed(texts[1])), texts[1]);
}

TEST(JsonValue, PrettyTextIndentsEachLevel) {
    const Value v = parsed("{\"c\":[1,{\"d\":2}],\"a\":[],\"b\":{}}");
    EXPECT_EQ(to_pretty_text(v),
              "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    1,\n    {\n      \"d\": 2\n    }\n  ]\n}");
    EXPECT_EQ(to_pretty_text(parsed("[1,2]"), "\t"), "[\n\t1,\n\t2\n]");
    EXPECT_EQ(to_pretty_text(parsed("{}")), "{}");
    EXPECT_EQ(to_pretty_text(parsed("7")), "7");
}

}  // namespace
}  // namespace orr::json
