#include <gtest/gtest.h>

#include <string>

#include "particles/emitter_blocks.hpp"

namespace orr {
namespace {

std::string block(const std::string& body) { return "originemitter e\n(\nmodel smoke.spr\nspawnrate 10\n" + body + ")\n"; }

std::optional<EmitterDeclaration> one(const std::string& text) {
    auto list = parse_emitter_blocks(text);
    if (list.size() != 1) return std::nullopt;
    return list[0];
}

TEST(EmitterBlocks, Numbers) {
    struct Case {
        const char* token;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"12.5", 12.5f}, {"-3", -3.0f}, {"+2", 2.0f}, {"1e3", 1000.0f}, {"99999.9", 99999.9f},
        {"100000", std::nullopt}, {"-100000", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"0x10", std::nullopt}, {"abc", std::nullopt}, {"1.5x", std::nullopt}, {"", std::nullopt},
        {"1e99", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(parse_emitter_number(c.token), c.value);
    }
}

TEST(EmitterBlocks, Keywords) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const EmitterDeclaration&)> check;
    };
    const Case cases[] = {
        {"heads: tag and name", "tagemitter tag_fx smoke\n(\nmodel a.spr\nspawnrate 1\n)\n",
         [](const EmitterDeclaration& d) {
             EXPECT_EQ(d.tag, "tag_fx");
             EXPECT_EQ(d.name, "smoke");
         }},
        {"heads: origin without name", "originemitter\n(\nmodel a\nspawnrate 1\n)\n",
         [](const EmitterDeclaration& d) {
             EXPECT_EQ(d.tag, std::nullopt);
             EXPECT_EQ(d.name, "");
         }},
        {"model: every .spr ending", block("model smoke.spr.spr\n"), [](const EmitterDeclaration& d) { EXPECT_EQ(d.model, "smoke"); }},
        {"life random", block("life 2 random 3\n"),
         [](const EmitterDeclaration& d) {
             EXPECT_EQ(d.life_min, 2.0f);
             EXPECT_EQ(d.life_max, 5.0f);
         }},
        {"life modifier", block("life random 4\n"),
         [](const EmitterDeclaration& d) {
             EXPECT_EQ(d.life_min, 0.0f);
             EXPECT_EQ(d.life_max, 4.0f);
         }},
        {"scale invalid resets both", block("scalemin 0.1\nscale x\n"),
         [](const EmitterDeclaration& d) {
             EXPECT_EQ(d.size_min, 0.3f);
             EXPECT_EQ(d.size_max, 0.3f);
         }},
        {"scalemin invalid keeps", block("scale 0.5\nscalemin x\nscalemax 2\n"),
         [](const EmitterDeclaration& d) {
             EXPECT_EQ(d.size_min, 0.5f);
             EXPECT_EQ(d.size_max, 2.0f);
         }},
        {"fixed offsets", block("offset 0 0 16\n"),
         [](const EmitterDeclaration& d) { EXPECT_EQ(d.offset, (RangeVec3{{0, 0}, {0, 0}, {16, 16}})); }},
        {"two ranges leave offsets", block("offset crandom 8 crandom 8\n"),
         [](const EmitterDeclaration& d) { EXPECT_EQ(d.offset, RangeVec3{}); }},
        {"randvel modifiers", block("randvel crandom -10 random 5 7\n"),
         [](const EmitterDeclaration& d) { EXPECT_EQ(d.random_velocity, (RangeVec3{{-10, 10}, {0, 5}, {7, 7}})); }},
        {"minvel needs three", block("minvel 1 2\nconstrain 4 -1 2\n"),
         [](const EmitterDeclaration& d) {
             EXPECT_EQ(d.constant_velocity, Vec3(0.0f));
             EXPECT_EQ(d.constrain, Vec3(4, -1, 2));
         }},
        {"alpha clamped, fadein floored", block("alpha 3\nfadein -2\n"),
         [](const EmitterDeclaration& d) {
             EXPECT_EQ(d.alpha, 1.0f);
             EXPECT_EQ(d.fade_in, 0.0f);
         }},
        {"alpha invalid", block("alpha 0.5\nalpha no\n"), [](const EmitterDeclaration& d) { EXPECT_EQ(d.alpha, 1.0f); }},
        {"color unclamped, bad part 1", block("color 2 x -1\n"),
         [](const EmitterDeclaration& d) { EXPECT_EQ(d.colour, Vec3(2, 1, -1)); }},
        {"dlight clamped, small, onlylightents", block("dlight 3 1 1 0.5 x onlylightents\n"),
         [](const EmitterDeclaration& d) {
             EXPECT_EQ(d.light_colour, Vec3(2, 1, 1));
             EXPECT_EQ(d.light_radius, 0.5f);
             EXPECT_TRUE(d.light_small);
             EXPECT_EQ(d.light_only_entities, 1);
         }},
        {"dlight radius 0", block("dlight 1 1 1 0\n"),
         [](const EmitterDeclaration& d) { EXPECT_EQ(d.light_only_entities, 2); }},
        {"dlight radius 9000", block("dlight 1 1 1 9000\n"),
         [](const EmitterDeclaration& d) { EXPECT_EQ(d.light_only_entities, 2); }},
        {"dlight four tokens", block("dlight 1 1 1\n"),
         [](const EmitterDeclaration& d) { EXPECT_EQ(d.light_only_entities, 2); }},
        {"flags, extra tokens, case", block("fade now\nrandomroll\nsphere\nstartoff\nno_deadtime\nFADEIN 3\nlightstyle a.tga\n"),
         [](const EmitterDeclaration& d) {
             EXPECT_TRUE(d.fade_out && d.random_roll && d.sphere && d.start_off && d.no_deadtime);
             EXPECT_EQ(d.fade_in, 0.0f);
             EXPECT_EQ(d.light_style, "a.tga");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = one(c.text);
        ASSERT_TRUE(d.has_value());
        c.check(*d);
    }
}

TEST(EmitterBlocks, Validation) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t kept;
    };
    std::string seventeen;
    for (int i = 0; i < 17; ++i) seventeen += block("");
    const Case cases[] = {
        {"valid", block(""), 1},
        {"no spawnrate", "originemitter e\n(\nmodel smoke\n)\n", 0},
        {"light only", "originemitter e\n(\ndlight 1 1 1 100\n)\n", 1},
        {"light with spawnrate 0 and a model", "originemitter e\n(\nmodel a\ndlight 1 1 1 100\n)\n", 0},
        {"crandom life", block("life crandom 4\n"), 0},
        {"life over 30", block("life 31\n"), 0},
        {"rate over 1024", block("spawnrate 1025\n"), 0},
        {"size over 10", block("scalemax 11\n"), 0},
        {"size 0", block("scale 0\n"), 0},
        {"model alone", block("model\n"), 0},
        {"seventeen blocks", seventeen, 16},
        {"second head discards the first", "originemitter a\n(\nmodel s\noriginemitter b\n(\nmodel s\nspawnrate 1\n)\n", 1},
        {"unclosed at the end", block("") + "originemitter b\n(\nmodel s\nspawnrate 1\n", 1},
        {"lines outside blocks ignored", "model s\nspawnrate 4\n)\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_emitter_blocks(c.text).size(), c.kept);
    }
    EXPECT_EQ(parse_emitter_blocks(cases[11].text)[0].name, "b");
}

constexpr const char* SPAWN_TEXT = R"(TIKI
animations
{
 idle idle.tan
 {
  client
  {
   entry originspawn
   (
    model spark.spr
    count 2000
    life 0.4
   )
   10 tagspawn tag_fx
   (
    model spark.spr
    count -3
    life 0.3
   )
  }
  server
  {
   entry originspawn
   (
    model server.spr
   )
  }
 }
 walk walk.ska
 {
  client
  {
   5 originspawn
   (
    model walk.spr
    count +7
   )
  }
 }
}
)";

TEST(EmitterBlocks, SpawnEvents) {
    const auto idle = parse_spawn_events(SPAWN_TEXT, std::string("idle"), 0.05f);
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_EQ(idle[0].name, "burst0");
    EXPECT_EQ(idle[0].tag, std::nullopt);
    EXPECT_EQ(idle[0].emission, 1u);
    EXPECT_EQ(idle[0].burst_time, 0.0f);
    EXPECT_EQ(idle[0].burst_count, 512u);
    EXPECT_EQ(idle[0].spawn_rate, 1.0f);
    EXPECT_EQ(idle[1].name, "burst1");
    EXPECT_EQ(idle[1].tag, "tag_fx");
    EXPECT_EQ(idle[1].burst_time, 10.0f * 0.05f);
    EXPECT_EQ(idle[1].burst_count, 1u);

    const auto walk = parse_spawn_events(SPAWN_TEXT, std::string("walk"), 0.1f);
    ASSERT_EQ(walk.size(), 1u);
    EXPECT_EQ(walk[0].model, "walk");
    EXPECT_EQ(walk[0].burst_count, 7u);
    EXPECT_EQ(walk[0].burst_time, 5.0f * 0.1f);

    EXPECT_TRUE(parse_spawn_events(SPAWN_TEXT, std::string("run"), 0.05f).empty());
    // Without an animation every line takes part, server sections too.
    const auto all = parse_spawn_events(SPAWN_TEXT, std::nullopt, 0.05f);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].model, "server");
    EXPECT_EQ(all[3].name, "burst3");
}

TEST(EmitterBlocks, SpawnEventWithoutTagRetokenisesAsWritten) {
    const auto list = parse_spawn_events("entry tagspawn\n(\nmodel s\n)\n", std::nullopt, 0.05f);
    ASSERT_EQ(list.size(), 1u);
    // "tagemitter  burst0": the name token becomes the tag, the name is empty.
    EXPECT_EQ(list[0].tag, "burst0");
    EXPECT_EQ(list[0].name, "");
}

}  // namespace
}  // namespace orr
