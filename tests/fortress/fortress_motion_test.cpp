#include "fortress/fortress_motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "collision_test_maps.hpp"
#include "core/rotation.hpp"

namespace orr::fortress {
namespace {

using test::must;

// The angle of a rotation about X, in degrees (-180..180).
float x_degrees(const Quat& q) { return 2.0f * std::atan2(q.x, q.w) * 180.0f / 3.14159265f; }

FortressMotion at_age(float age) {
    FortressMotion m;
    m.age = age;
    return m;
}

TEST(FortressTransform, ClockHandsAndPendulums) {
    const struct {
        std::string name;
        float age;
        float degrees;
    } cases[] = {
        {"hand1", 2.5f, 180.0f},     {"hand3", 0.5f, 36.0f},      {"hand2", 2.5f, -135.0f},
        {"hand4", 1.0f, 54.0f},      {"pendulum1", 1.0f, -20.0f}, {"pendulum1", 3.0f, -20.0f},
        {"pendulum1", 5.0f, 0.0f},   {"pendulum1", 2.0f, -40.0f}, {"pendulum2", 1.0f, 0.0f},
        {"pendulum2", 5.0f, 20.0f},  {"pendulum1", -7.0f, -20.0f},
    };
    for (const auto& c : cases) {
        const Transform t = fortress_model_transform(c.name, Vec3(1.0f, 2.0f, 3.0f), at_age(c.age));
        EXPECT_EQ(t.translation, Vec3(1.0f, 2.0f, 3.0f)) << c.name;
        EXPECT_NEAR(std::fabs(x_degrees(t.rotation)), std::fabs(c.degrees), 1e-3f) << c.name << " " << c.age;
        if (std::fabs(c.degrees) > 0.0f && std::fabs(c.degrees) < 180.0f) {
            EXPECT_EQ(x_degrees(t.rotation) > 0.0f, c.degrees > 0.0f) << c.name << " " << c.age;
        }
    }
}

TEST(FortressTransform, SplitDrawbridgeAndDefaults) {
    FortressMotion m;
    m.split = 0.5f;
    EXPECT_EQ(fortress_model_transform("split_byebye", Vec3(0.0f), m).translation, Vec3(0.0f, 200.0f, 0.0f));
    EXPECT_EQ(fortress_model_transform("split_middle", Vec3(0.0f), m).translation, Vec3(0.0f, 110.0f, 0.0f));
    EXPECT_EQ(fortress_model_transform("split_fulc", Vec3(0.0f), m).translation, Vec3(0.0f, 108.0f, 0.0f));
    const Transform bridge = fortress_model_transform("drawbridge", Vec3(200.0f, 0.0f, 0.0f), m);
    EXPECT_EQ(bridge.translation, Vec3(88.0f, 0.0f, 0.0f));
    EXPECT_EQ(bridge.rotation, quat_from_euler_degrees(Vec3(0.0f, 90.0f, 0.0f)));
    const Transform other = fortress_model_transform("Hand1", Vec3(5.0f), m);  // names match exactly
    EXPECT_EQ(other.translation, Vec3(5.0f));
    EXPECT_EQ(other.rotation, QUAT_IDENTITY);
}

TEST(FortressTransform, SwayTurnsAboutThePivot) {
    const FortressMotion m = at_age(0.0f);  // 6 degrees about X on 3 about Y
    const Transform at_pivot = fortress_model_transform("window_portal", FORTRESS_PIVOT, m);
    EXPECT_NEAR(glm::length(at_pivot.translation - FORTRESS_PIVOT), 0.0f, 1e-3f);
    const Transform house = fortress_model_transform("schoolhouse", Vec3(1.0f), m);
    EXPECT_EQ(house.translation, Vec3(1.0f));  // turns in place
    FortressMotion open = m;
    open.shutters = true;
    EXPECT_NE(fortress_model_transform("shutter1", FORTRESS_PIVOT, open).rotation,
              fortress_model_transform("shutter1", FORTRESS_PIVOT, m).rotation);
}

TEST(FortressPresence, ByNameReturnAndFilm) {
    FortressMotion m;
    EXPECT_FALSE(fortress_model_present(m, "skymojo"));
    EXPECT_FALSE(fortress_model_present(m, "window_portal"));
    EXPECT_TRUE(fortress_model_present(m, "second_portal1"));
    EXPECT_TRUE(fortress_model_present(m, "abc"));
    EXPECT_FALSE(fortress_model_present(m, "stalactite"));
    m.cinema.mode = CinemaMode::First;
    EXPECT_TRUE(fortress_model_present(m, "stalactite"));
    m.returning = true;
    EXPECT_TRUE(fortress_model_present(m, "window_portal"));
    EXPECT_FALSE(fortress_model_present(m, "second_portal1"));
    EXPECT_TRUE(fortress_model_present(m, "sta"));
}

TEST(FortressChangelevel, TheFirstFortressExitTurnsAboutItsLine) {
    FortressMotion m;
    EXPECT_FALSE(changelevel_transform(m, "other", Vec3(0.0f)));
    const auto t = changelevel_transform(m, "f1_changelevel", Vec3(-360.0f, -2580.0f, 50.0f));
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->translation.x, -360.0f - 70.710678f, 1e-3f);
    EXPECT_NEAR(t->translation.y, -2680.0f + 70.710678f, 1e-3f);
    EXPECT_EQ(t->translation.z, 50.0f);
}

TEST(FortressFade, FilmsFadeInAndOut) {
    const struct {
        CinemaMode mode;
        float time;
        float alpha;
        bool white;
    } cases[] = {
        {CinemaMode::First, 0.0f, 1.0f, false},  {CinemaMode::First, 1.5f, 0.5f, false},
        {CinemaMode::First, 10.5f, 1.0f, false}, {CinemaMode::First, 11.5f, 0.5f, false},
        {CinemaMode::First, 20.0f, 0.0f, false}, {CinemaMode::First, 82.0f, 0.5f, true},
        {CinemaMode::First, 83.0f, 0.5f, true},  {CinemaMode::Second, 0.15f, 0.5f, true},
        {CinemaMode::Second, 1.25f, 0.5f, true}, {CinemaMode::Second, 3.0f, 0.0f, true},
        {CinemaMode::Second, 5.25f, 0.5f, true}, {CinemaMode::None, 3.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        const Fade f = fortress_fade({c.time, c.mode});
        EXPECT_NEAR(f.alpha, c.alpha, 1e-5f) << c.time;
        EXPECT_EQ(f.colour.x == 1.0f, c.white) << c.time;
    }
}

// A floor, and the splitting room's middle part as a solid slab a player stands on.
struct SplitRoom {
    SplitRoom() {
        test::WrittenMap w;
        w.box(0, {-512, -1024, -16}, {512, 1024, 0});
        w.box(0, {-512, 600, 0}, {512, 616, 256});  // a wall across the room's way
        const int middle = w.inline_model();
        w.box(middle, {-64, -64, 0}, {64, 64, 16});
        w.entities("{\n\"classname\" \"worldspawn\"\n}\n");
        map = w.parse();
        collision = must(build_collision_world(map, PLAYER_SOLID_MASK));
        fortress.models.push_back({"split_middle", {}, 1, Vec3(0.0f), true});
        fortress.motion.splitting = true;
        EXPECT_TRUE(refresh_fortress_model_shapes(fortress, map).has_value());
    }
    BspMap map;
    CollisionWorld collision;
    FortressModels fortress;
};

TEST(FortressSplit, TheRoomOpensOverTenSecondsCarryingItsRider) {
    SplitRoom room;
    Player rider = fresh_player_body(Vec3(0.0f, 0.0f, 16.0f));
    Player* players[] = {&rider};
    ASSERT_TRUE(step_fortress_split(room.fortress, 0.5f, room.map, room.collision, players, {}).has_value());
    EXPECT_FLOAT_EQ(room.fortress.motion.split, 0.01f);  // dt capped at 0.1
    EXPECT_NEAR(rider.feet.y, 2.2f, 1e-4f);
    EXPECT_NEAR(rider.feet.z, 16.0f, 0.05f);  // onto its floor, a trace margin above
    EXPECT_EQ(room.collision.model_shapes.size(), 1u);
}

TEST(FortressSplit, ARiderPushedIntoSolidStopsTheRoom) {
    SplitRoom room;
    // The middle part moved on until it reaches under the wall; its rider stands just short of the wall.
    room.fortress.models[0].base = Vec3(0.0f, 480.0f, 0.0f);
    room.fortress.motion.split = 0.5f;
    ASSERT_TRUE(refresh_fortress_model_shapes(room.fortress, room.map).has_value());
    Player rider = fresh_player_body(Vec3(0.0f, 584.0f, 16.0f));
    Player* players[] = {&rider};
    ASSERT_TRUE(step_fortress_split(room.fortress, 0.1f, room.map, room.collision, players, {}).has_value());
    EXPECT_EQ(room.fortress.motion.split, 0.5f);
    EXPECT_EQ(rider.feet, Vec3(0.0f, 584.0f, 16.0f));
    // A bystander on the floor is not carried, so the room opens.
    Player bystander = fresh_player_body(Vec3(300.0f, 584.0f, 0.0f));
    Player* others[] = {&bystander};
    ASSERT_TRUE(step_fortress_split(room.fortress, 0.1f, room.map, room.collision, others, {}).has_value());
    EXPECT_FLOAT_EQ(room.fortress.motion.split, 0.51f);
    EXPECT_EQ(bystander.feet, Vec3(300.0f, 584.0f, 0.0f));
}

}  // namespace
}  // namespace orr::fortress
