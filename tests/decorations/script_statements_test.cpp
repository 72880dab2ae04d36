#include <gtest/gtest.h>

#include <fmt/format.h>

#include "decorations/script_statements.hpp"
#include "materials/test_pack.hpp"

namespace orr {
namespace {

using Statements = std::vector<ScriptStatement>;

TEST(ScriptStatements, StatementForms) {
    const auto file = read_script_statements(
        "$lamp1.Hide();\n"
        "$Gate_2.Bind (  \"$door1\"  );\n"
        "$Gate_2 .bind($door1);\n"
        "$a-b.hide(); $.hide(); $lamp.hide\n"
        "$x.show(); $x.moveto(\"1 2 3\")\n"
        "// $y.hide();\n"
        "#include maps/other.scr\n");
    EXPECT_EQ(file.statements.at("lamp1"), (Statements{{"hide", ""}}));
    EXPECT_EQ(file.statements.at("Gate_2"), (Statements{{"bind", "$door1"}}));
    EXPECT_EQ(file.statements.at("x"), (Statements{{"show", ""}, {"moveto", "1 2 3"}}));
    EXPECT_EQ(file.statements.size(), 3u);
    EXPECT_EQ(file.includes, std::vector<std::string>{"maps/other.scr"});
}

TEST(ScriptStatements, IncludesAreReadOnceThroughThePack) {
    test::TestPack pack(std::vector<test::PackEntry>{
        {"maps/m.scr", test::bytes_of("#include maps/a.scr\n#include MAPS\\B.scr\n$lamp.hide();\n")},
        {"maps/a.scr", test::bytes_of("#include maps/m.scr\n$lamp.show();\n")},
        {"maps/b.scr", test::bytes_of("#include maps/A.scr\n#include maps/missing.scr\n$door.open();\n")},
    });
    auto statements = collect_script_statements(pack.pack(), "m");
    ASSERT_TRUE(statements) << statements.error().full();
    // The map's own file first, then the last include first: b, then a.
    EXPECT_EQ(statements->at("lamp"), (Statements{{"hide", ""}, {"show", ""}}));
    EXPECT_EQ(statements->at("door"), (Statements{{"open", ""}}));
    // A map without a script has no statements.
    auto none = collect_script_statements(pack.pack(), "nothing");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(ScriptStatements, AtMost128Scripts) {
    for (const int files : {128, 129}) {
        std::vector<test::PackEntry> entries;
        std::string includes;
        for (int i = 1; i < files; ++i) includes += fmt::format("#include maps/s{}.scr\n", i);
        entries.push_back({"maps/m.scr", test::bytes_of(includes)});
        test::TestPack pack(entries);
        auto statements = collect_script_statements(pack.pack(), "m");
        if (files == 128) {
            EXPECT_TRUE(statements) << statements.error().full();
        } else {
            ASSERT_FALSE(statements);
            EXPECT_EQ(statements.error().full(), "Too many decoration script includes");
        }
    }
}

}  // namespace
}  // namespace orr
