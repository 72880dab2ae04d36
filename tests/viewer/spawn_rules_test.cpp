// Where the player enters the maps that place their own starts, with the
// spawn rules as the session gathers them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bsp/entity_values.hpp"
#include "bsp/minimal_map_with.hpp"
#include "level/spawn_points.hpp"
#include "viewer/map_rules.hpp"

namespace orr {
namespace {

BspMap map_with(std::vector<MapEntity> entities) { return test::minimal_map_with(std::move(entities)); }

MapEntity start(std::string origin, std::optional<std::string> name = {}, std::optional<std::string> angle = {}) {
    MapEntity e{{"classname", "info_player_start"}, {"origin", std::move(origin)}};
    if (name) e["targetname"] = *name;
    if (angle) e["angle"] = *angle;
    return e;
}

SpawnPoint resolve_spawn_point(const BspMap& map, std::optional<std::string_view> spot) {
    return orr::resolve_spawn_point(map, spot, map_spawn_rules());
}

TEST(MapSpawnRules, StartSpots) {
    const MapEntity grounds = start("0 0 0", "grounds2_start1");
    const MapEntity stop{{"targetname", "zurodstop"}, {"origin", "10 20 30"}};
    const MapEntity fortress{{"thread", "Fortress1_Start"}};
    const MapEntity rest{{"targetname", "camerarest"}, {"origin", "1 2 3"}, {"angle", "90"}};
    const MapEntity village{{"thread", "Gvillage_RabbitHole_Start"}};
    const MapEntity cat{{"targetname", "zurod_cat_talk1"}, {"origin", "5 5 5"}, {"angle", "180"}};
    const MapEntity named = start("100 0 0", "west");
    struct Case {
        std::string what;
        std::vector<MapEntity> entities;
        std::optional<std::string> spot;
        Vec3 position;
        float yaw;
    };
    const Case cases[] = {
        {"stop point", {grounds, stop}, std::nullopt, Vec3(10, 20, 78), 1.5707964f},
        {"stop point for its spot", {grounds, stop}, "grounds2_start1", Vec3(10, 20, 78), 1.5707964f},
        {"stop point without its start", {stop, named}, std::nullopt, Vec3(100, 0, 48), 0.0f},
        {"stop point other spot", {grounds, stop, named}, "west", Vec3(100, 0, 48), 0.0f},
        {"camera rest", {fortress, rest}, std::nullopt, Vec3(1, 2, 51), 90 * DEGREES_TO_RADIANS},
        {"camera rest default yaw", {fortress, MapEntity{{"targetname", "camerarest"}, {"origin", "0 0 0"}}},
         "fortress1_start1", Vec3(0, 0, 48), 3.1415927f},
        {"rabbit hole", {village, cat, named}, std::nullopt, Vec3(5, 5, 53), 180.0f * 0.017453292f},
        {"rabbit hole without cat", {village, named}, std::nullopt, Vec3(100, 0, 48), 0.0f},
        {"rabbit hole ignored with a spot", {village, cat, named}, "west", Vec3(100, 0, 48), 0.0f},
        {"named spot", {start("1 1 1"), named}, "west", Vec3(100, 0, 48), 0.0f},
        {"unknown spot falls back", {start("1 1 1"), named}, "east", Vec3(1, 1, 49), 0.0f},
        {"spot names are exact", {start("1 1 1"), named}, "West", Vec3(1, 1, 49), 0.0f},
    };
    for (const auto& c : cases) {
        const auto map = map_with(c.entities);
        const SpawnPoint p = resolve_spawn_point(map, c.spot ? std::optional<std::string_view>(*c.spot) : std::nullopt);
        EXPECT_EQ(p.position, c.position) << c.what;
        EXPECT_FLOAT_EQ(p.yaw, c.yaw) << c.what;
    }
}

TEST(MapSpawnRules, FloorDroppedStart) {
    // The minimal map's world brush is the solid cube 0..64.
    const auto map = map_with({start("32 32 80", "hedge3_start1", "90")});
    const SpawnPoint dropped = resolve_spawn_point(map, std::nullopt);
    EXPECT_NEAR(dropped.position.z, 64.0f + 48.0f, 0.1f);
    EXPECT_EQ(dropped.position.x, 32.0f);
    EXPECT_FLOAT_EQ(dropped.yaw, 90 * DEGREES_TO_RADIANS);
    // Too far above the floor: the plain lookup still finds the spot.
    const auto high = map_with({start("32 32 200", "hedge3_start1")});
    EXPECT_EQ(resolve_spawn_point(high, "hedge3_start1").position, Vec3(32, 32, 248));
}

}  // namespace
}  // namespace orr
