#include <gtest/gtest.h>

#include "skeletal/skeletal.hpp"

namespace orr {
namespace {

TEST(SkeletalDefinition, ReadsSetupAndAnimations) {
    auto def = parse_skeletal_definition(R"(TIKI
SETUP
{
 scale 0.5
 path models\zurod\\
 skelmodel zurod.skl
 surface Body shader body_skin
 surface body shader ignored
 surface eyes x shader
 path models\zurod\
}
Animations
{
 Idle idle.ska
 {
  server { entry surface body +nodraw }
  { nested walk2 deeper.ska }
 }
 walk walk.TAN
 run run.ska
 idle other.ska
}
after after.ska
)");
    ASSERT_TRUE(def) << def.error().full();
    EXPECT_EQ(def->path, "models/zurod");
    EXPECT_EQ(def->skelmodel, "zurod.skl");
    EXPECT_EQ(def->scale, 0.5f);
    EXPECT_EQ(def->surface_shaders, (std::map<std::string, std::string, std::less<>>{{"body", "body_skin"}}));
    EXPECT_EQ(def->animations,
              (std::map<std::string, std::string, std::less<>>{{"idle", "idle.ska"}, {"run", "run.ska"}}));
}

TEST(SkeletalDefinition, DefaultsAndFaults) {
    auto plain = parse_skeletal_definition("setup { path models/a }");
    ASSERT_TRUE(plain) << plain.error().full();
    EXPECT_EQ(plain->scale, 1.0f);
    EXPECT_TRUE(plain->animations.empty());

    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {"nothing here", "Missing Zurod setup"},
        {"setup", "Invalid Zurod setup"},
        {"setup path", "Invalid Zurod setup"},
        {"setup { path", "Truncated Zurod setup"},
        {"setup { path a scale", "Truncated Zurod setup"},
        {"setup { path a surface x", "Truncated Zurod setup"},
        {"setup { path a surface x shader", "Truncated Zurod setup"},
        {"setup { path a scale 0 }", "Incomplete Zurod definition"},
        {"setup { path a scale 10.5 }", "Incomplete Zurod definition"},
        {"setup { path a scale inf }", "Incomplete Zurod definition"},
        {"setup { scale 1 }", "Incomplete Zurod definition"},
        {"setup { path / }", "Incomplete Zurod definition"},
    };
    for (const auto& c : cases) {
        auto def = parse_skeletal_definition(c.text);
        ASSERT_FALSE(def) << c.text;
        EXPECT_EQ(def.error().full(), c.message) << c.text;
    }
    EXPECT_FALSE(parse_skeletal_definition("setup { path a scale big }"));
    EXPECT_FALSE(parse_skeletal_definition("setup { path \"a }"));
    EXPECT_TRUE(parse_skeletal_definition("setup { path a scale 0.01 }"));
    EXPECT_TRUE(parse_skeletal_definition("setup { path a scale 10 }"));
}

}  // namespace
}  // namespace orr
