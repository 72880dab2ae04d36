#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "bsp/entity_placements.hpp"
#include "bsp/entity_values.hpp"
#include "bsp/minimal_map_with.hpp"

namespace orr {
namespace {

BspMap map_with(std::vector<MapEntity> entities) { return test::minimal_map_with(std::move(entities)); }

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
}

}  // namespace
}  // namespace orr
