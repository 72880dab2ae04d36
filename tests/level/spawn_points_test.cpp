#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "assets/asset_pack.hpp"
#include "assets/zip_builder.hpp"
#include "bsp/bsp_map.hpp"
#include "bsp/entity_values.hpp"
#include "bsp/minimal_map_with.hpp"
#include "collision/box_trace.hpp"
#include "collision/collision_world.hpp"
#include "level/spawn_points.hpp"

namespace orr {
namespace {

using test::minimal_map;

BspMap map_with(std::vector<MapEntity> entities) { return test::minimal_map_with(std::move(entities)); }

TEST(MapLoad, FromThePackToTheSpawnPoint) {
    test::TempFolder dir("map");
    const auto bytes = minimal_map().bytes();
    test::write_zip(dir.path() / "pak0.pk3",
                    {{.name = "Maps/Test1.BSP", .data = std::string(bytes.begin(), bytes.end()), .deflate = true}});
    auto pack = open_asset_pack(dir.path(), list_pack_archives(dir.path()).value()).value();
    ASSERT_EQ(list_map_names(pack), std::vector<std::string>{"test1"});
    auto read = read_asset_bytes(pack, "maps/" + list_map_names(pack)[0] + ".bsp");
    ASSERT_TRUE(read) << read.error().full();
    auto map = parse_bsp_map(*read);
    ASSERT_TRUE(map) << map.error().full();
    const SpawnPoint spawn = resolve_spawn_point(*map, std::nullopt, {});
    EXPECT_EQ(spawn.position, Vec3(8, 8, 56));
    EXPECT_EQ(cluster_at_point(map->visibility, Vec3(8, 8, 8), map->planes), 0);
    EXPECT_EQ(visible_surfaces(map->visibility, 0), (std::vector<std::uint8_t>{1}));
}

MapEntity start(std::string origin, std::optional<std::string> name = {}, std::optional<std::string> angle = {}) {
    MapEntity e{{"classname", "info_player_start"}, {"origin", std::move(origin)}};
    if (name) e["targetname"] = *name;
    if (angle) e["angle"] = *angle;
    return e;
}

TEST(EntityQueries, DefaultSpawnPoint) {
    struct Case {
        std::string what;
        std::vector<MapEntity> entities;
        Vec3 position;
        float yaw;
    };
    const Case cases[] = {
        {"smallest name wins", {start("1 1 1", "b"), start("2 2 2", "a")}, Vec3(2, 2, 50), 0.0f},
        {"unnamed wins", {start("1 1 1", "b"), start("3 3 3"), start("2 2 2", "a")}, Vec3(3, 3, 51), 0.0f},
        {"earlier of equal names", {start("1 1 1", "a"), start("2 2 2", "a")}, Vec3(1, 1, 49), 0.0f},
        {"prefix first", {start("1 1 1", "ab"), start("2 2 2", "a")}, Vec3(2, 2, 50), 0.0f},
        {"angle -90", {start("0 0 0", {}, "-90")}, Vec3(0, 0, 48), -1.5707964f},
        {"angle nan", {start("0 0 0", {}, "nan")}, Vec3(0, 0, 48), 0.0f},
        {"origin with commas", {start("1,1,1")}, Vec3(0, 0, 64), 0.0f},
        {"no origin", {MapEntity{{"classname", "info_player_start"}}}, Vec3(0, 0, 64), 0.0f},
        {"no start", {MapEntity{{"classname", "worldspawn"}}}, Vec3(0, 0, 64), 0.0f},
        {"classname case", {MapEntity{{"classname", "Info_Player_Start"}, {"origin", "5 5 5"}}}, Vec3(0, 0, 64), 0.0f},
    };
    for (const auto& c : cases) {
        const SpawnPoint p = default_spawn_point(map_with(c.entities));
        EXPECT_EQ(p.position, c.position) << c.what;
        EXPECT_EQ(p.yaw, c.yaw) << c.what;
    }
    BspMap empty = map_with({});
    empty.vertices.clear();
    EXPECT_EQ(default_spawn_point(empty).position, Vec3(0.0f));
}

TEST(EntityQueries, SpawnRulesAskedByStartSpot) {
    // Each rule answers with its own marker position; none answers on "silent".
    const SpawnRule rules[] = {
        {.start_spot = "north", .place = [](const BspMap&) { return std::optional(SpawnPoint{Vec3(1, 0, 0), 0.0f}); }},
        {.start_spot = "silent", .place = [](const BspMap&) { return std::optional<SpawnPoint>(); }},
        {.start_spot = "south", .place = [](const BspMap&) { return std::optional(SpawnPoint{Vec3(2, 0, 0), 0.0f}); }},
        {.place = [](const BspMap&) { return std::optional(SpawnPoint{Vec3(3, 0, 0), 0.0f}); }},
    };
    const auto map = map_with({start("1 1 1"), start("100 0 0", "west"), start("200 0 0", "silent")});
    struct Case {
        std::optional<std::string_view> spot;
        std::span<const SpawnRule> rules;
        Vec3 position;
    };
    const Case cases[] = {
        {"south", rules, Vec3(2, 0, 0)},
        {"north", rules, Vec3(1, 0, 0)},
        // No answer: the player start of the spot, and a rule without a spot is not asked.
        {"silent", rules, Vec3(200, 0, 48)},
        {"west", rules, Vec3(100, 0, 48)},
        // No spot: the first answer in table order.
        {std::nullopt, rules, Vec3(1, 0, 0)},
        {std::nullopt, std::span(rules).subspan(1), Vec3(2, 0, 0)},
        {std::nullopt, std::span(rules).subspan(3), Vec3(3, 0, 0)},
        {std::nullopt, {}, Vec3(1, 1, 49)},
        {"east", {}, Vec3(1, 1, 49)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve_spawn_point(map, c.spot, c.rules).position, c.position) << c.spot.value_or("none");
}

TEST(EntityQueries, NamedEntrancesArePlayerStarts) {
    const auto map = map_with({start("1 1 1"), start("100 0 0", "west"), MapEntity{{"targetname", "door"}}});
    const std::pair<const char*, bool> cases[] = {{"west", true}, {"West", false}, {"door", false}, {"", false}};
    for (const auto& [name, entrance] : cases) EXPECT_EQ(has_player_start(map, name), entrance) << name;
}

TEST(EntityQueries, FloorDropNeedsFiniteInputsAndAFreeStart) {
    const auto map = map_with({});
    auto built = build_collision_world(map, 65537);
    ASSERT_TRUE(built) << built.error().full();
    const CollisionWorld& world = *built;
    ASSERT_EQ(world.pieces.size(), 1u);
    const float inf = std::numeric_limits<float>::infinity();
    const Vec3 offset(0, 0, 28), half(15, 15, 28);
    struct Case {
        std::string what;
        Vec3 point, half;
        float drop;
        bool found;
    };
    const Case cases[] = {
        {"above the cube", Vec3(32, 32, 70), half, 64.0f, true},
        {"beside the cube", Vec3(200, 32, 70), half, 64.0f, false},
        {"too high", Vec3(32, 32, 140), half, 64.0f, false},
        {"inside the cube", Vec3(32, 32, 10), half, 64.0f, false},
        {"just inside the top: raised free", Vec3(32, 32, 63), half, 64.0f, true},
        {"infinite point", Vec3(32, inf, 70), half, 64.0f, false},
        {"zero extent", Vec3(32, 32, 70), Vec3(15, 0, 28), 64.0f, false},
        {"zero drop", Vec3(32, 32, 70), half, 0.0f, false},
        {"negative drop", Vec3(32, 32, 70), half, -1.0f, false},
        {"NaN drop", Vec3(32, 32, 70), half, std::nanf(""), false},
    };
    for (const auto& c : cases) {
        auto floor = find_floor_below(world, c.point, offset, c.half, c.drop);
        EXPECT_EQ(floor.has_value(), c.found) << c.what;
        if (floor && c.found) {
            EXPECT_NEAR(floor->z, 64.0f, 0.1f) << c.what;
        }
    }
    // Without solid contents in the mask or the liquids, the cube is not in the world.
    BspMap clear = map_with({});
    clear.shaders[0].content_flags = 2;
    EXPECT_TRUE(build_collision_world(clear, 65537).value().pieces.empty());
    clear.shaders[0].content_flags = 32;
    const CollisionWorld water = build_collision_world(clear, 65537).value();
    EXPECT_TRUE(water.pieces.empty());
    EXPECT_EQ(water.liquid_brushes.size(), 1u);
}

TEST(EntityQueries, DifficultyFilter) {
    struct Case {
        std::optional<std::string> flags;
        std::array<bool, 4> present;
    };
    const Case cases[] = {
        {std::nullopt, {true, true, true, true}},   {"768", {false, false, true, true}},
        {"+1024", {true, true, false, false}},      {"1024.0", {true, true, true, true}},
        {"256", {false, true, true, true}},         {"4294967295", {false, false, false, false}},
        {"4294967296", {true, true, true, true}},   {"-256", {true, true, true, true}},
        {"+", {true, true, true, true}},            {"", {true, true, true, true}},
        {" 512", {true, true, true, true}},
    };
    for (const auto& c : cases) {
        MapEntity e{{"classname", "x"}};
        if (c.flags) e["spawnflags"] = *c.flags;
        BspMap map = map_with({e});
        for (std::uint8_t d = 0; d < 4; ++d) {
            map.difficulty = d;
            EXPECT_EQ(present_at_difficulty(map, e), c.present[d]) << c.flags.value_or("absent") << " " << int(d);
            EXPECT_EQ(excluded_at_difficulty(map, e, 0), !c.present[d]);
        }
    }
}

}  // namespace
}  // namespace orr
