#include <gtest/gtest.h>

#include "decorations/decoration_definition.hpp"

namespace orr {
namespace {

TEST(DecorationDefinition, SetupAndServerStartUp) {
    auto def = scan_decoration_definition(
        "TIKI\nsetup\n{\n scale 1\n origin 0 0 12\n}\n"
        "origin 5 5 5\n"
        "init\n{\n hide\n server\n {\n  anim idle\n  surface lid +nodraw\n  surface rim +nodrawx\n"
        "  surface base -nodraw\n  anim sway\n }\n client\n {\n  origin 1 1 1\n }\n}\n");
    ASSERT_TRUE(def) << def.error().full();
    EXPECT_EQ(def->origin, Vec3(0, 0, 12));
    EXPECT_EQ(def->animation, "sway");
    EXPECT_EQ(def->hidden_surfaces, (std::set<std::string, std::less<>>{"lid"}));
    EXPECT_FALSE(def->hidden);  // "hide" outside the server block
}

TEST(DecorationDefinition, EdgesAndFailures) {
    auto plain = scan_decoration_definition("TIKI\nmodel x.tan\n");
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, DecorationDefinition{});
    auto hidden = scan_decoration_definition("init { server { hide } }");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->hidden);
    auto server_alone = scan_decoration_definition("server { hide }");
    ASSERT_TRUE(server_alone);
    EXPECT_FALSE(server_alone->hidden);
    auto last_anim = scan_decoration_definition("init { server { anim");
    ASSERT_TRUE(last_anim);
    EXPECT_FALSE(last_anim->animation);

    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case c : {Case{"setup { origin 0 0", "Truncated decorative model origin"},
                         Case{"setup { origin a b c }", "Invalid decorative model origin"},
                         Case{"setup { \"open", "Unterminated quoted string"}}) {
        auto failed = scan_decoration_definition(c.text);
        ASSERT_FALSE(failed) << c.text;
        EXPECT_NE(failed.error().full().find(c.message), std::string::npos) << failed.error().full();
    }
}

}  // namespace
}  // namespace orr
