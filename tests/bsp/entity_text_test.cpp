#include "bsp/entity_text.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

TEST(EntityText, ParsesEntities) {
    struct Case {
        std::string text;
        std::vector<MapEntity> entities;
    };
    const Case cases[] = {
        {"", {}},
        {"// nothing but a comment\n", {}},
        {"{}", {MapEntity{}}},
        {"{ \"classname\" \"worldspawn\" }\n{ a 1 a 2 }", {{{"classname", "worldspawn"}}, {{"a", "2"}}}},
        {"{ \"message\" \"\" }", {{{"message", ""}}}},
        {"{ \"Key\" \"Value\" \"key\" \"v\" }", {{{"Key", "Value"}, {"key", "v"}}}},
        {"{ \"text\" \"line one\nline two\" // note\n \"url\" \"http://x\" }",
         {{{"text", "line one\nline two"}, {"url", "http://x"}}}},
        {std::string("{\0\"a\" \"b\"}\0\0", 13), {{{"a", "b"}}}},
    };
    for (const auto& c : cases) {
        auto entities = parse_entity_text(c.text);
        ASSERT_TRUE(entities) << c.text << ": " << entities.error().full();
        EXPECT_EQ(*entities, c.entities) << c.text;
    }
}

TEST(EntityText, Failures) {
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {"\"classname\" \"x\"", "Expected entity opening brace"},
        {"{ a b } }", "Expected entity opening brace"},
        {"{ a b", "Unclosed entity"},
        {"{", "Unclosed entity"},
        {"{ a", "Missing entity value"},
        {"{ a }", "Missing entity value"},
        {"{ a \"{\" }", "Missing entity value"},
        {"{ { } }", "Unexpected nested entity"},
        {"{ a b { }", "Unexpected nested entity"},
        {"{ a \"b }", "Unterminated quoted string"},
    };
    for (const auto& c : cases) {
        auto entities = parse_entity_text(c.text);
        ASSERT_FALSE(entities) << c.text;
        EXPECT_EQ(entities.error().full(), c.message) << c.text;
    }
}

}  // namespace
}  // namespace orr
