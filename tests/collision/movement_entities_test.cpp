#include <gtest/gtest.h>

#include "bsp/bsp_map.hpp"
#include "bsp/minimal_map_with.hpp"
#include "collision/movement_entities.hpp"

namespace orr {
namespace {

BspMap map_with(std::vector<MapEntity> entities) { return test::minimal_map_with(std::move(entities)); }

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
