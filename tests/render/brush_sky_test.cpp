#include <gtest/gtest.h>

#include "materials/test_pack.hpp"
#include "render/brush_models.hpp"
#include "render/sky_origin.hpp"

namespace orr {
namespace {

TEST(BrushModels, GeneralAndMapRules) {
    const MapRenderRules wanted{.map = "m", .draws_separately = [](const MapEntity& e) { return e.contains("wanted"); }};
    struct Case {
        MapEntity entity;
        const MapRenderRules* rules;
        bool separate;
    };
    const Case cases[] = {
        {{{"classname", "func_door"}}, nullptr, true},
        {{{"classname", "func_rotatingdoor"}}, nullptr, true},
        {{{"classname", "func_rope"}, {"model", "*2"}}, nullptr, true},
        {{{"classname", "script_object"}, {"model", "*3"}}, nullptr, false},
        {{{"classname", "script_object"}, {"model", "*3"}}, &wanted, false},
        {{{"classname", "script_object"}, {"wanted", "1"}}, &wanted, true},
        {{{"classname", "script_object"}, {"wanted", "1"}}, nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(draws_separately("m", c.entity, LevelFilters{.map_rules = c.rules}), c.separate) << c.entity.size();
}

TEST(BrushModels, LevelModulesAskedWithCampaignStartSpot) {
    std::vector<std::optional<std::string>> asked;
    const LevelEntityFilter modules[] = {
        {[&](std::string_view, std::optional<std::string_view> spot) {
             asked.emplace_back(spot ? std::optional<std::string>(spot) : std::nullopt);
             return spot.has_value() && *spot == "north";
         },
         [](std::string_view, const MapEntity& e) { return e.contains("wanted"); }},
    };
    LevelFilters levels{modules, [](std::string_view map) -> std::optional<std::string_view> {
                            if (map == "m") return "north";
                            return std::nullopt;
                        }};
    EXPECT_TRUE(draws_separately("m", {{"wanted", "1"}}, levels));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(draws_separately("m", {{"other", "1"}}, levels));
    EXPECT_FALSE(draws_separately("n", {{"wanted", "1"}}, levels));
}

BspMap map_with(std::vector<MapEntity> entities) {
    BspMap map;
    map.entities = std::move(entities);
    return map;
}

TEST(SkyOrigin, GeneralScanAndMapRules) {
    test::TestPack pack({{"maps/scripted.scr", test::bytes_of("$sky1.rendereffects \"+SkyOrigin\"\n")},
                         {"maps/named.scr", test::bytes_of("void start() {\n  $a.rendereffects +skyorigin\n}\n")}});
    const MapEntity sky_origin = {{"classname", "script_skyorigin"}, {"origin", "100 200 300"}};
    const MapRenderRules offset{.map = "plain", .sky_origin_offset = Vec3(1.0f, -2.0f, 3.0f)};
    const MapRenderRules fixed{.map = "plain", .sky_origin_entity = "fixed"};
    const MapRenderRules function{.map = "named", .sky_origin_function = "start"};
    struct Case {
        std::string map;
        const MapRenderRules* rules;
        std::vector<MapEntity> entities;
        std::optional<Vec3> want;
    };
    const Case cases[] = {
        {"plain", nullptr, {sky_origin}, Vec3(100, 200, 300)},
        {"plain", &offset, {sky_origin}, Vec3(101, 198, 303)},
        {"plain", nullptr, {sky_origin, sky_origin}, std::nullopt},
        {"scripted", nullptr, {MapEntity{{"targetname", "sky1"}, {"origin", "1 2 3"}}}, Vec3(1, 2, 3)},
        {"plain", &fixed, {sky_origin, MapEntity{{"targetname", "fixed"}, {"origin", "4 5 6"}}}, Vec3(4, 5, 6)},
        {"plain", &fixed, {sky_origin}, std::nullopt},
        {"named", &function, {MapEntity{{"targetname", "a"}, {"origin", "8 8 8"}}, sky_origin}, Vec3(8, 8, 8)},
        // Without the function rule the general scan finds two candidates.
        {"named", nullptr, {MapEntity{{"targetname", "a"}, {"origin", "8 8 8"}}, sky_origin}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto origin = find_sky_origin(pack.pack(), c.map, map_with(c.entities), c.rules);
        ASSERT_TRUE(origin) << origin.error().full();
        EXPECT_EQ(*origin, c.want) << c.map;
    }
}

}  // namespace
}  // namespace orr
