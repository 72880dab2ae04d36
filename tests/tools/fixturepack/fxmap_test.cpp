#include <gtest/gtest.h>

#include <map>

#include "bsp_check.hpp"
#include "fixturepack/entity_text.hpp"
#include "fixturepack/fxmap.hpp"

namespace orr::fixturepack {
namespace {

TEST(EntityText, WritesPairsInOrderWithEscapedQuotes) {
    std::vector<EntityDef> ents = {{{{"classname", "worldspawn"}}},
                                   {{{"classname", "info_player_start"}, {"message", "say \"hi\""}, {"path", "a\\b"}}}};
    auto t = entity_text(ents);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t,
              "{\n\"classname\" \"worldspawn\"\n}\n"
              "{\n\"classname\" \"info_player_start\"\n\"message\" \"say \\\"hi\\\"\"\n\"path\" \"a\\b\"\n}\n");
}

TEST(EntityText, RefusesWhatCannotComeBackUnchanged) {
    struct Case {
        std::string key, value;
    };
    const Case bad[] = {
        {"k", "{"}, {"k", "}"}, {"{", "v"}, {"k", "ends\\"}, {"k", std::string("\xC3\x28", 2)},
    };
    for (const auto& c : bad) {
        EntityDef e{{{c.key, c.value}}};
        EXPECT_FALSE(check_entity(e)) << c.key << " " << c.value;
    }
    EXPECT_FALSE(check_entity({{{"a", "1"}, {"a", "2"}}}));
    EXPECT_TRUE(check_entity({{{"k", "a{b}"}, {"e", ""}, {"u", "\xC3\xA9"}}}));
}

Result<CompiledMap> compile(std::string_view text, std::map<std::string, std::string> files = {}) {
    return compile_fxmap_text(text, "t.fxmap", [files](std::string_view name) -> Result<std::string> {
        auto it = files.find(std::string(name));
        if (it == files.end()) return make_error("no file " + std::string(name));
        return it->second;
    });
}

const char* ROOM = R"(map demo message="A room"
shader floor textures/fx/floor
shader clip textures/fx/clip surface=nodraw
room floor mins=-128,-128,0 maxs=128,128,128 thick=16
model door floor mins=-8,-64,0 maxs=8,64,96
ent info_player_start origin=0,-64,24 angle=90
pad info_null to 5
ent @5 func_door model=*door \
    speed=100  # moving
ent light origin=0.1,0,100 light=300 "note=1,2,3"
)";

TEST(Fxmap, CompilesEntitiesWithNumbersModelsAndVectors) {
    auto m = compile(ROOM);
    ASSERT_TRUE(m) << m.error().full();
    EXPECT_EQ(m->name, "demo");
    ASSERT_EQ(m->entities.size(), 7u);
    using KV = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(m->entities[0].keys, (KV{{"classname", "worldspawn"}, {"message", "A room"}}));
    EXPECT_EQ(m->entities[1].keys, (KV{{"classname", "info_player_start"}, {"origin", "0 -64 24"}, {"angle", "90"}}));
    EXPECT_EQ(m->entities[4].keys, (KV{{"classname", "info_null"}}));
    EXPECT_EQ(m->entities[5].keys, (KV{{"classname", "func_door"}, {"model", "*1"}, {"speed", "100"}}));
    // 0.1 rounds to the f32 nearest and prints shortest; quoted values stay as written.
    EXPECT_EQ(m->entities[6].keys, (KV{{"classname", "light"}, {"origin", "0.1 0 100"}, {"light", "300"}, {"note", "1,2,3"}}));
    ASSERT_EQ(m->file.models.size(), 2u);
    EXPECT_EQ(m->file.models[0].brush_count, 6);
    EXPECT_EQ(m->file.models[1].brush_count, 1);
    EXPECT_EQ(m->file.models[0].mins, (F3{-144, -144, -16}));
    EXPECT_EQ(m->file.models[0].maxs, (F3{144, 144, 144}));
    EXPECT_EQ(m->file.entities.substr(0, 48), "{\n\"classname\" \"worldspawn\"\n\"message\" \"A room\"\n}\n");
    auto bytes = write_bsp(m->file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(test::check_bsp_structure(*bytes), "");
    // Same source, same bytes.
    EXPECT_EQ(*bytes, write_bsp(compile(ROOM)->file).value());
}

TEST(Fxmap, IncludesAreReadRelativeAndMayNotEscape) {
    auto m = compile("map x\ninclude common/start.fxmap\n", {{"common/start.fxmap", "ent info_player_start origin=0,0,0\n"}});
    ASSERT_TRUE(m) << m.error().full();
    EXPECT_EQ(m->entities.size(), 2u);
    EXPECT_FALSE(compile("map x\ninclude ../secret\n", {{"../secret", "ent a"}}));
    EXPECT_FALSE(compile("map x\ninclude /etc/passwd\n"));
    EXPECT_FALSE(compile("map x\ninclude self\n", {{"self", "include self\n"}}));
}

TEST(Fxmap, RefusesBrokenSources) {
    struct Case {
        const char* text;
        const char* message_part;
    };
    const Case cases[] = {
        {"ent a\n", "first statement must be map"},
        {"map x\nmap y\n", "map given twice"},
        {"map ../x\n", "Map name"},
        {"map x\nbox nope mins=0,0,0 maxs=1,1,1\n", "Unknown shader nope"},
        {"map x\nshader s a\nbox s mins=0,0,0 maxs=0,1,1\n", "empty or inverted"},
        {"map x\nshader s a\nbox s mins=0,0 maxs=1,1,1\n", "Expected X,Y,Z"},
        {"map x\nshader s a\nbox s mins=0,0,nan maxs=1,1,1\n", "finite"},
        {"map x\nshader s a\nbox s mins=0,0,0\n", "Missing maxs="},
        {"map x\nshader s a\nbox s mins=0,0,0 maxs=1,1,1 colour=red\n", "Unknown option colour"},
        {"map x\nent a\nent @1 b\n", "would be number 2"},
        {"map x\nent a\npad b to 1\n", "Cannot pad back"},
        {"map x\nent func_door model=*nothing\n", "Unknown model nothing"},
        {"map x\nent a k=1 k=2\n", "given twice"},
        {"map x\nent a k={\n", "lone brace"},
        {"map x\nent a \"k=oops\n", "Unterminated quote"},
        {"map x\nshader s a\ncorridor s width=64 thick=8 wall=0 maxslope=0.5 0,0,0 100,0,80\n", "steeper"},
        {"map x\nshader s a\ncorridor s width=64 thick=8 wall=0 maxslope=0.5 0,0,0\n", "two points"},
        {"map x\nliquid mud mins=0,0,0 maxs=1,1,1\n", "water, slime or lava"},
        {"map x\nfly away\n", "Unknown statement fly"},
        {"map x\nlightmaps -1\n", "lightmaps must be"},
        {"map x\nlightmaps 65\n", "lightmaps must be"},
        {"", "Missing map statement"},
    };
    for (const auto& c : cases) {
        auto m = compile(c.text);
        ASSERT_FALSE(m) << c.text;
        EXPECT_NE(m.error().full().find(c.message_part), std::string::npos) << c.text << " -> " << m.error().full();
    }
    // The line of the fault is named.
    auto m = compile("map x\n\nbox nope mins=0,0,0 maxs=1,1,1\n");
    ASSERT_FALSE(m);
    EXPECT_NE(m.error().full().find("t.fxmap:3"), std::string::npos) << m.error().full();
}

TEST(Fxmap, LightmapsAreWholeAndCounted) {
    for (std::size_t count : {0u, 2u}) {
        auto m = compile("map x\nshader s a\nbox s mins=0,0,0 maxs=64,64,8\nlightmaps " + std::to_string(count) + "\n");
        ASSERT_TRUE(m) << m.error().full();
        EXPECT_EQ(m->file.lightmaps.size(), count * LIGHTMAP_BYTES);
        auto bytes = write_bsp(m->file);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(test::check_bsp_structure(*bytes), "");
    }
}

TEST(Fxmap, RampKeepsTheSixAxialSides) {
    auto m = compile("map ramp\nshader s textures/fx/s\nramp s mins=0,0,0 maxs=128,64,48 rise=+x\n");
    ASSERT_TRUE(m) << m.error().full();
    ASSERT_EQ(m->file.brushes[0].side_count, 7);
    const auto& slope = m->file.planes[static_cast<std::size_t>(m->file.brush_sides[6].plane)];
    EXPECT_LT(slope.normal[0], 0.0f);  // facing the low end
    EXPECT_GT(slope.normal[2], 0.65f);  // walkable
    EXPECT_FALSE(compile("map ramp\nshader s textures/fx/s\nramp s mins=0,0,0 maxs=128,64,1 rise=+x\n"));
}

TEST(Fxmap, ShapesGiveValidMaps) {
    const char* text = R"(map shapes
shader s textures/fx/s
wedge s mins=0,0,0 maxs=128,64,64 rise=-y
stairs s mins=200,0,0 maxs=328,64,64 steps=4 rise=+x
corridor s width=96 thick=16 wall=96 maxslope=0.7 0,200,0 400,200,0 400,600,-120 100,900,-120
liquid water mins=0,-300,0 maxs=100,-200,50
)";
    auto m = compile(text);
    ASSERT_TRUE(m) << m.error().full();
    // wedge 1 + stairs 4 + corridor 3 segments x 3 + 2 pads + liquid 1
    EXPECT_EQ(m->file.models[0].brush_count, 1 + 4 + 9 + 2 + 1);
    EXPECT_EQ(m->file.shaders.back().name, "textures/fx/water");
    EXPECT_EQ(m->file.shaders.back().content_flags, CONTENTS_WATER);
    // The wedge has five sides and its top rises toward -y.
    EXPECT_EQ(m->file.brushes[0].side_count, 5);
    const auto& slope = m->file.planes[static_cast<std::size_t>(m->file.brush_sides[4].plane)];
    EXPECT_GT(slope.normal[1], 0.0f);  // facing the low end
    EXPECT_GT(slope.normal[2], 0.0f);
    auto bytes = write_bsp(m->file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(test::check_bsp_structure(*bytes), "");
}

}  // namespace
}  // namespace orr::fixturepack
