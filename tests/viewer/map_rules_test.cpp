// The maps' own render rules as the session gathers them from their areas
// and levels.
#include "viewer/map_rules.hpp"

#include <gtest/gtest.h>

#include "materials/test_pack.hpp"
#include "render/brush_models.hpp"
#include "render/sky_origin.hpp"

namespace orr {
namespace {

bool separate_in(std::string_view map, const MapEntity& entity) {
    LevelFilters levels;
    levels.map_rules = find_map_rules(map_render_rules(), map);
    return draws_separately(map, entity, levels);
}

TEST(MapRenderRules, BrushModels) {
    struct Case {
        std::string map;
        MapEntity entity;
        bool separate;
    };
    const Case cases[] = {
        {"anything", {{"classname", "func_door"}}, true},
        {"anything", {{"classname", "func_rotatingdoor"}}, true},
        {"anything", {{"classname", "script_object"}, {"model", "*3"}}, false},
        {"gvillage", {{"classname", "script_object"}, {"model", "*3"}}, false},
        {"gvillage", {{"classname", "script_object"}, {"model", "*3"}, {"targetname", "hole_clip"}}, false},
        {"gvillage", {{"classname", "script_object"}, {"model", "*3"}, {"targetname", "cart"}}, true},
        {"gvillage", {{"classname", "script_object"}, {"model", "3"}, {"targetname", "cart"}}, false},
        {"skool2", {{"classname", "info_x"}, {"targetname", "exit_portal"}}, true},
        {"skool2", {{"classname", "script_object"}, {"targetname", "bleach13"}}, false},
        {"skool2", {{"classname", "script_object"}, {"targetname", "bleach0"}}, false},
        {"skool2", {{"classname", "script_object"}, {"targetname", "bleach12"}}, true},
        {"skool2", {{"classname", "script_object"}, {"targetname", "bleach+007"}}, true},
        {"skool2", {{"classname", "script_object"}, {"targetname", "bleach"}}, false},
        {"skool2", {{"classname", "script_object"}, {"targetname", "bleach+"}}, false},
        {"skool2", {{"classname", "script_object"}, {"targetname", "bleach1x"}}, false},
        {"potears3", {{"classname", "script_object"}}, true},
        {"skool1", {{"classname", "script_object"}, {"targetname", "theatre_pic4"}}, true},
        {"skool1", {{"classname", "script_object"}, {"targetname", "theatre_pic5"}}, false},
        {"skool1", {{"classname", "script_object"}, {"targetname", "secret_shelf"}}, true},
        {"potears1", {{"classname", "script_object"}, {"model", "*1"}, {"targetname", "woblily7"}}, true},
        {"potears1", {{"classname", "script_object"}, {"model", "*1"}, {"targetname", "lily"}}, false},
        {"fortress1", {{"classname", "func_fulcrum"}, {"model", "*1"}}, true},
        {"fortress2", {{"classname", "func_fulcrum"}, {"model", "*1"}}, false},
        {"fortress2", {{"classname", "script_object"}, {"model", "*1"}}, true},
        {"pandemonium", {{"classname", "func_rope"}, {"model", "*9"}}, true},
        {"pandemonium", {{"classname", "script_object"}, {"model", ""}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(separate_in(c.map, c.entity), c.separate) << c.map << " " << c.entity.size();
}

BspMap map_with(std::vector<MapEntity> entities) {
    BspMap map;
    map.entities = std::move(entities);
    return map;
}

TEST(MapRenderRules, SkyOrigin) {
    test::TestPack pack({{"maps/scripted.scr", test::bytes_of("$sky1.rendereffects \"+SkyOrigin\"\n")},
                         {"maps/hedge1.scr", test::bytes_of("void main() {\n  $hsky.rendereffects +skyorigin\n}\n"
                                                            "$other.rendereffects +skyorigin\n")},
                         {"maps/hedge3.scr", test::bytes_of("void main() {\n $c.rendereffects +SKYORIGIN\n}\n")}});
    const MapEntity sky_origin = {{"classname", "script_skyorigin"}, {"origin", "100 200 300"}};
    const MapEntity named_c = {{"targetname", "c"}, {"origin", "1 1 1"}};
    const MapEntity unnamed = {{"classname", "x"}, {"origin", "2 2 2"}};
    struct Case {
        std::string map;
        std::vector<MapEntity> entities;
        std::optional<Vec3> want;
    };
    const Case cases[] = {
        {"plain", {sky_origin}, Vec3(100, 200, 300)},
        {"fortress1", {sky_origin}, Vec3(100, 136, 340)},
        {"fortress2", {sky_origin}, Vec3(100, 160, 332)},
        {"plain", {sky_origin, MapEntity{{"classname", "script_skyorigin"}, {"origin", "1 2"}}}, Vec3(100, 200, 300)},
        {"scripted", {sky_origin, MapEntity{{"targetname", "sky1"}, {"origin", "1 2 3"}}}, std::nullopt},
        {"scripted", {MapEntity{{"targetname", "sky1"}, {"origin", "1 2 3"}}}, Vec3(1, 2, 3)},
        {"keep", {sky_origin, MapEntity{{"targetname", "black_sky"}, {"origin", "4 5 6"}}}, Vec3(4, 5, 6)},
        {"keep", {sky_origin}, std::nullopt},
        {"hedge1", {MapEntity{{"targetname", "other"}, {"origin", "7 7 7"}}}, Vec3(7, 7, 7)},
        {"hedge1", {MapEntity{{"targetname", "hsky"}, {"origin", "8 8 8"}}, MapEntity{{"targetname", "other"}, {"origin", "7 7 7"}}}, Vec3(8, 8, 8)},
        // The function search compares exactly; with no name the first entity
        // without a target name counts.
        {"hedge3", std::vector<MapEntity>{named_c, unnamed}, Vec3(2, 2, 2)},
        // An entity without keys ends that walk; the general scan then names c.
        {"hedge3", std::vector<MapEntity>{MapEntity{}, unnamed, named_c}, Vec3(1, 1, 1)},
    };
    for (const auto& c : cases) {
        auto origin = find_sky_origin(pack.pack(), c.map, map_with(c.entities), find_map_rules(map_render_rules(), c.map));
        ASSERT_TRUE(origin) << origin.error().full();
        EXPECT_EQ(*origin, c.want) << c.map;
    }
}

TEST(MapRenderRules, SkyRotation) {
    EXPECT_EQ(find_map_rules(map_render_rules(), "fortress2")->sky_rotation, quat_xyzw(-0.24632376f, 0.17247777f, 0.7812392f, 0.54702955f));
    EXPECT_EQ(find_map_rules(map_render_rules(), "keep")->sky_rotation, QUAT_IDENTITY);
    EXPECT_EQ(find_map_rules(map_render_rules(), "plain"), nullptr);
}

}  // namespace
}  // namespace orr
