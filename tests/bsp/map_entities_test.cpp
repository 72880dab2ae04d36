#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "assets/asset_pack.hpp"
#include "assets/zip_builder.hpp"
#include "bsp/entity_placements.hpp"
#include "collision/box_trace.hpp"
#include "bsp/entity_values.hpp"
#include "bsp/map_entity_queries.hpp"
#include "bsp_builder.hpp"
#include "npc/entity_float.hpp"

namespace orr {
namespace {

using test::minimal_map;

BspMap map_with(std::vector<MapEntity> entities) {
    const auto bytes = minimal_map().bytes();
    BspMap map = parse_bsp_map(bytes).value();
    map.entities = std::move(entities);
    return map;
}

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
    const SpawnPoint spawn = resolve_spawn_point(*map, std::nullopt);
    EXPECT_EQ(spawn.position, Vec3(8, 8, 56));
    EXPECT_EQ(cluster_at_point(map->visibility, Vec3(8, 8, 8), map->planes), 0);
    EXPECT_EQ(visible_surfaces(map->visibility, 0), (std::vector<std::uint8_t>{1}));
}

TEST(EntityValues, Floats) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string text;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"0", 0.0f},         {"+1024", 1024.0f},    {"-90", -90.0f},  {"1.5", 1.5f},       {".5", 0.5f},
        {"5.", 5.0f},        {"1e3", 1000.0f},      {"1E-2", 0.01f},  {"2e+1", 20.0f},     {"0.1", 0.1f},
        {"inf", inf},        {"-Infinity", -inf},   {"1e39", inf},    {"-1e39", -inf},     {"1e-50", 0.0f},
        {"", std::nullopt},  {"+", std::nullopt},   {".", std::nullopt}, {"e5", std::nullopt}, {"1e", std::nullopt},
        {"0x10", std::nullopt}, {"1,5", std::nullopt}, {"12a", std::nullopt}, {" 1", std::nullopt},
        {"nan(1)", std::nullopt}, {"infinit", std::nullopt}, {"1e+", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_entity_float(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isnan(parse_entity_float("NaN").value()));
    EXPECT_EQ(parse_entity_float("1e100000000000000000000"), inf);
    EXPECT_EQ(parse_entity_float("0.000000000000000000000000000000000000000000000000001e10"), 1e-41f);
    EXPECT_EQ(parse_entity_float("0.000000000000000000000000000000000000000000000000001e-10"), 0.0f);
    EXPECT_EQ(parse_entity_float("-1e-400"), -0.0f);
}

TEST(EntityValues, Vectors) {
    struct Case {
        std::string text;
        std::optional<Vec3> value;
    };
    const Case cases[] = {
        {"0 0 0", Vec3(0.0f)},
        {"  1\t-2   3.5  ", Vec3(1, -2, 3.5f)},
        {"1\u00A02\u30003", Vec3(1, 2, 3)},
        {"1 2", std::nullopt},
        {"1 2 3 4", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1, 2, 3", std::nullopt},
        {"1 2 inf", std::nullopt},
        {"1 2 nan", std::nullopt},
        {"1 2 1e39", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_entity_vector(c.text), c.value) << c.text;
}

TEST(EntityValues, FloatOrDefault) {
    const MapEntity e{{"a", "2.5"}, {"b", "x"}, {"c", "nan"}, {"d", "-inf"}};
    EXPECT_EQ(entity_float_or(e, "a", 7.0f), 2.5f);
    for (auto key : {"b", "c", "d", "missing", "A"}) EXPECT_EQ(entity_float_or(e, key, 7.0f), 7.0f) << key;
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

TEST(EntityQueries, ResolveSpawnPoint) {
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

TEST(EntityQueries, NamedEntrancesArePlayerStarts) {
    const auto map = map_with({start("1 1 1"), start("100 0 0", "west"), MapEntity{{"targetname", "door"}}});
    const std::pair<const char*, bool> cases[] = {{"west", true}, {"West", false}, {"door", false}, {"", false}};
    for (const auto& [name, entrance] : cases) EXPECT_EQ(has_player_start(map, name), entrance) << name;
}

TEST(EntityQueries, FloorDroppedStart) {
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

TEST(EntityQueries, SchoolPlatforms) {
    struct Case {
        std::string classname;
        std::optional<std::string> name;
        SchoolPlatformKind kind;
    };
    const Case cases[] = {
        {"script_object", "theatre_plat1", SchoolPlatformKind::Theatre},
        {"script_object", "theatre_plat8", SchoolPlatformKind::Theatre},
        {"script_object", "theatre_plat9", SchoolPlatformKind::None},
        {"script_object", "skip_plat3", SchoolPlatformKind::Skip},
        {"script_object", "skip_plat0", SchoolPlatformKind::None},
        {"script_object", "skip_plat10", SchoolPlatformKind::None},
        {"script_object", "Skip_plat3", SchoolPlatformKind::None},
        {"script_object", std::nullopt, SchoolPlatformKind::None},
        {"func_door", "skip_plat3", SchoolPlatformKind::None},
    };
    for (const auto& c : cases) {
        MapEntity e{{"classname", c.classname}};
        if (c.name) e["targetname"] = *c.name;
        EXPECT_EQ(school_platform_kind(e), c.kind) << c.name.value_or("-");
    }
}

TEST(EntityQueries, EnemyGroupThreads) {
    EXPECT_EQ(find_enemy_group_thread("enemy_group2b_thread", 1, 3), (EnemyGroupThread{2, 'b'}));
    EXPECT_EQ(find_enemy_group_thread("enemy_group1a_thread", 1, 3), (EnemyGroupThread{1, 'a'}));
    EXPECT_EQ(find_enemy_group_thread("enemy_group4a_thread", 1, 3), std::nullopt);
    EXPECT_EQ(find_enemy_group_thread("enemy_group2c_thread", 1, 3), std::nullopt);
    EXPECT_EQ(find_enemy_group_thread("enemy_group02a_thread", 1, 3), std::nullopt);
    EXPECT_EQ(find_enemy_group_thread("enemy_group4294967295a_thread", 4294967290u, 4294967295u),
              (EnemyGroupThread{4294967295u, 'a'}));
}

TEST(EntityQueries, CollectMatchingEntitiesKeepsOrderAndPositions) {
    const auto map = map_with({MapEntity{{"targetname", "x"}}, MapEntity{}, MapEntity{{"targetname", "y"}}});
    auto items = collect_matching_entities(map, [](std::size_t i, const MapEntity& e) -> std::optional<std::string> {
        auto name = entity_value(e, "targetname");
        if (!name) return std::nullopt;
        return std::to_string(i) + std::string(*name);
    });
    EXPECT_EQ(items, (std::vector<std::string>{"0x", "2y"}));
}

void expect_quat(const Transform& t, float x, float y, float z, float w, const std::string& what) {
    EXPECT_NEAR(t.rotation.x, x, 1e-6f) << what;
    EXPECT_NEAR(t.rotation.y, y, 1e-6f) << what;
    EXPECT_NEAR(t.rotation.z, z, 1e-6f) << what;
    EXPECT_NEAR(t.rotation.w, w, 1e-6f) << what;
}

TEST(EntityPlacements, FullAndYawOnly) {
    struct Case {
        MapEntity entity;
        std::array<float, 4> full, yaw_only;
    };
    const float h = 0.70710677f;
    const Case cases[] = {
        {{{"angles", "0 90 0"}}, {0, 0, h, h}, {0, 0, 0, 1}},
        {{{"angles", "0 90 0"}, {"angle", "180"}}, {0, 0, h, h}, {0, 0, 1, 0}},
        {{{"angles", "0,90,0"}, {"angle", "180"}}, {0, 0, 1, 0}, {0, 0, 1, 0}},
        {{{"angle", "x"}}, {0, 0, 0, 1}, {0, 0, 0, 1}},
        {{{"angles", "90 0 0"}}, {0, h, 0, h}, {0, 0, 0, 1}},
        {{{"angles", "0 0 90"}}, {h, 0, 0, h}, {0, 0, 0, 1}},
        // yaw 90 after pitch 90: q_yaw x q_pitch = (-0.5, 0.5, 0.5, 0.5).
        {{{"angles", "90 90 0"}}, {-0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1}},
        {{}, {0, 0, 0, 1}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const auto& [k, v] : c.entity) what += k + "=" + v + " ";
        expect_quat(entity_placement(c.entity), c.full[0], c.full[1], c.full[2], c.full[3], what);
        expect_quat(entity_yaw_placement(c.entity), c.yaw_only[0], c.yaw_only[1], c.yaw_only[2], c.yaw_only[3], what);
    }
    EXPECT_EQ(entity_placement({{"origin", "1 2 3"}}).translation, Vec3(1, 2, 3));
    EXPECT_EQ(entity_yaw_placement({{"origin", "1 2"}}).translation, Vec3(0.0f));
}

TEST(EntityPlacements, Closures) {
    const MapEntity vent{{"targetname", "big_steam_pipe"}, {"origin", "1 1 1"}};
    const MapEntity gas{{"targetname", "gasvent"}};
    const MapEntity plain{{"targetname", "door"}, {"angle", "90"}};
    EXPECT_TRUE(vent_placements(3, vent));
    EXPECT_EQ(vent_placements(3, vent)->entity, 3u);
    EXPECT_EQ(vent_placements(3, vent)->placement.translation, Vec3(1, 1, 1));
    EXPECT_TRUE(vent_placements(0, gas));
    EXPECT_FALSE(vent_placements(0, plain));
    EXPECT_FALSE(vent_placements(0, MapEntity{{"targetname", "Steam"}}));
    EXPECT_EQ(named_placements(0, plain)->name, "door");
    EXPECT_FALSE(named_placements(0, MapEntity{{"origin", "0 0 0"}}));
    expect_quat(named_yaw_placements(0, plain)->placement, 0, 0, 0.70710677f, 0.70710677f, "door");
    EXPECT_EQ(qlair_effect_entities(5, MapEntity{{"targetname", "lightning_back"}})->entity, 5u);
    EXPECT_FALSE(qlair_effect_entities(5, MapEntity{{"targetname", "lightning_backx"}}));
}

TEST(MovementEntities, PushesAndRopes) {
    auto map = map_with({
        MapEntity{{"classname", "worldspawn"}},
        MapEntity{{"classname", "trigger_push"}, {"model", "*0"}, {"origin", "0 0 0"}, {"target", "t"}},
        MapEntity{{"targetname", "t"}, {"origin", "100 0 64"}},
        MapEntity{{"classname", "trigger_push"}, {"model", "*+0"}, {"spawnflags", "4.5"}},
        MapEntity{{"classname", "trigger_push"}, {"model", "*0"}, {"spawnflags", "-4"}, {"angle", "-1"}, {"speed", "20000"}},
        MapEntity{{"classname", "trigger_accelerate"}, {"model", "*0"}, {"angle", "-2"}, {"speed", "-5"}},
        MapEntity{{"classname", "trigger_push"}, {"model", "*0"}, {"angle", "90"}, {"speed", "nan"}, {"target", "nobody"}},
        MapEntity{{"classname", "func_rope"}, {"model", "*0"}, {"origin", "1 2 3"}},
    });
    auto read = read_movement_entities(map);
    ASSERT_TRUE(read) << read.error().full();
    ASSERT_EQ(read->pushes.size(), 4u);
    const PushEntity& aimed = read->pushes[0];
    EXPECT_TRUE(aimed.aimed);
    EXPECT_EQ(aimed.entity, 1u);
    EXPECT_NEAR(aimed.vector.z, 320.0f, 1e-3f);
    EXPECT_NEAR(aimed.vector.x, 250.0f, 1e-3f);
    EXPECT_EQ(aimed.speed, 1000.0f);
    EXPECT_EQ(read->pushes[1].entity, 4u);
    EXPECT_EQ(read->pushes[1].vector, Vec3(0, 0, 1));
    EXPECT_EQ(read->pushes[1].speed, 10000.0f);
    EXPECT_TRUE(read->pushes[2].accelerate);
    EXPECT_TRUE(std::signbit(read->pushes[2].vector.x));
    EXPECT_EQ(read->pushes[2].vector.z, -1.0f);
    EXPECT_EQ(read->pushes[2].speed, -1.0f);
    EXPECT_FALSE(read->pushes[3].aimed);
    EXPECT_NEAR(read->pushes[3].vector.y, 1.0f, 1e-6f);
    EXPECT_EQ(read->pushes[3].speed, 1000.0f);
    ASSERT_EQ(read->ropes.size(), 1u);
    EXPECT_EQ(read->ropes[0].top, Vec3(1, 2, 67));
    EXPECT_EQ(read->ropes[0].length, 64.0f);
    EXPECT_TRUE(read->unused_first.empty() && read->unused_second.empty() && !read->flag);
}

TEST(MovementEntities, Failures) {
    struct Case {
        MapEntity entity;
        std::string message;
    };
    const Case cases[] = {
        {{{"classname", "trigger_push"}}, "Movement entity lacks inline model"},
        {{{"classname", "func_rope"}, {"model", "*"}}, "Movement entity lacks inline model"},
        {{{"classname", "trigger_push"}, {"model", "*-1"}}, "Movement entity lacks inline model"},
        {{{"classname", "trigger_push"}, {"model", "*1a"}}, "Movement entity lacks inline model"},
        {{{"classname", "trigger_push"}, {"model", "*++1"}}, "Movement entity lacks inline model"},
        {{{"classname", "trigger_push"}, {"model", "*99999999999999999999"}}, "Movement entity lacks inline model"},
        {{{"classname", "trigger_push"}, {"model", "*5"}}, "Movement inline model out of range"},
        {{{"classname", "trigger_push"}, {"model", "*0"}, {"target", "t"}, {"origin", "0 0 64"}},
         "Push 1 has a target below its launch origin"},
    };
    for (const auto& c : cases) {
        auto map = map_with({MapEntity{{"targetname", "t"}, {"origin", "0 0 64"}}, c.entity});
        auto read = read_movement_entities(map);
        ASSERT_FALSE(read) << c.message;
        EXPECT_EQ(read.error().full(), c.message);
    }
    auto map = map_with({MapEntity{{"classname", "trigger_pushx"}, {"model", "nothing"}}});
    EXPECT_TRUE(read_movement_entities(map));
}

}  // namespace
}  // namespace orr
