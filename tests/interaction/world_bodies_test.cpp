#include "interaction/world_bodies.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orr::interaction {
namespace {

WorldBody body(std::uint8_t kind, Vec3 position = Vec3(0.0f), float scale = 1.0f) {
    WorldBody b;
    b.kind = kind;
    b.active = true;
    b.health = 10.0f;
    b.position = position;
    b.scale = scale;
    return b;
}

TEST(WorldBodySolids, EachKindItsBoxUnderItsId) {
    std::vector<WorldBody> bodies{body(3), body(2, Vec3(0.0f), 2.0f), body(0, Vec3(10.0f, 0.0f, 0.0f), 0.5f),
                                  body(7, Vec3(0.0f), 2.0f)};
    const std::vector<WorldSolid> solids = world_body_solids(bodies);
    const std::vector<WorldSolid> expected{
        {3'000'000, Vec3(0.0f, 0.0f, 36.0f), Vec3(24.0f, 24.0f, 28.0f)},
        {3'000'001, Vec3(0.0f, 0.0f, 80.0f), Vec3(48.0f, 48.0f, 80.0f)},
        {3'000'002, Vec3(10.0f, 0.0f, 16.0f), Vec3(16.0f)},
        {3'000'003, Vec3(0.0f, 0.0f, 64.0f), Vec3(64.0f)},
    };
    EXPECT_EQ(solids, expected);
}

TEST(WorldBodySolids, OnlyActiveLivingBodiesWithHealthAndTheIdsKeepTheirIndex) {
    struct Case {
        const char* name;
        void (*change)(WorldBody&);
    };
    const Case cases[] = {
        {"inactive", [](WorldBody& b) { b.active = false; }},
        {"dead", [](WorldBody& b) { b.alive = false; }},
        {"no health", [](WorldBody& b) { b.health = 0.0f; }},
        {"health not a number", [](WorldBody& b) { b.health = std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const Case& c : cases) {
        std::vector<WorldBody> bodies(8, body(3));
        c.change(bodies[0]);
        const std::vector<WorldSolid> solids = world_body_solids(bodies);
        ASSERT_EQ(solids.size(), 7u) << c.name;
        EXPECT_EQ(solids.front().id, 3'000'001u) << c.name;
        EXPECT_EQ(solids.back().id, 3'000'007u) << c.name;
    }
}

TEST(PushWorldImpulse, PushesAndHurtsByKind) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        Hit hit;
        Vec3 velocity;
        float health;
        bool alive;
    };
    const Vec3 push(100.0f, 0.0f, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"card guard", 2, {3'000'000, 4.0f, push, 1}, Vec3(250.0f, 0.0f, 0.0f), 6.0f, true},
        {"boojum", 3, {3'000'000, 4.0f, push, 1}, Vec3(250.0f, 0.0f, 0.0f), 6.0f, true},
        {"ladybug", 0, {3'000'000, 4.0f, push, 1}, push * 3.3333333f, 6.0f, true},
        {"second ladybug", 1, {3'000'000, 4.0f, push, 1}, push * 3.3333333f, 6.0f, true},
        {"killed", 2, {3'000'000, 25.0f, push, 1}, Vec3(250.0f, 0.0f, 0.0f), 0.0f, false},
        {"no damage, no push", 2, {3'000'000, 0.0f, push, 1}, Vec3(0.0f), 10.0f, true},
        {"damage not a number", 2, {3'000'000, nan, push, 1}, Vec3(0.0f), 10.0f, true},
        {"infinite damage", 2, {3'000'000, std::numeric_limits<float>::infinity(), push, 1}, Vec3(0.0f), 10.0f,
         true},
        {"push not finite: hurt only", 2, {3'000'000, 4.0f, Vec3(nan, 0.0f, 0.0f), 1}, Vec3(0.0f), 6.0f, true},
        {"id below the bodies", 2, {2'999'999, 4.0f, push, 1}, Vec3(0.0f), 10.0f, true},
        {"id past the bodies", 2, {3'000'001, 4.0f, push, 1}, Vec3(0.0f), 10.0f, true},
        {"unknown kind", 9, {3'000'000, 4.0f, push, 1}, Vec3(0.0f), 10.0f, true},
    };
    for (const Case& c : cases) {
        std::vector<WorldBody> bodies{body(c.kind)};
        EXPECT_EQ(push_world_impulse(bodies, c.hit), std::nullopt) << c.name;
        EXPECT_EQ(bodies[0].velocity, c.velocity) << c.name;
        EXPECT_EQ(bodies[0].health, c.health) << c.name;
        EXPECT_EQ(bodies[0].alive, c.alive) << c.name;
    }
}

TEST(PushWorldImpulse, AnInactiveOrDeadBodyIsNotHit) {
    std::vector<WorldBody> bodies{body(2), body(2)};
    bodies[0].active = false;
    bodies[1].alive = false;
    for (std::uint64_t id : {3'000'000u, 3'000'001u}) {
        push_world_impulse(bodies, {id, 4.0f, Vec3(1.0f), 0});
    }
    EXPECT_EQ(bodies[0].health, 10.0f);
    EXPECT_EQ(bodies[1].health, 10.0f);
    EXPECT_EQ(bodies[0].velocity, Vec3(0.0f));
}

TEST(PushWorldImpulse, TheSpeedIsCappedAt4000AlongItsDirection) {
    std::vector<WorldBody> bodies{body(2)};
    bodies[0].velocity = Vec3(3000.0f, 0.0f, 0.0f);
    push_world_impulse(bodies, {3'000'000, 1.0f, Vec3(800.0f, 0.0f, 0.0f), 0});  // would reach 5000
    EXPECT_FLOAT_EQ(bodies[0].velocity.x, 4000.0f);
    EXPECT_EQ(bodies[0].velocity.y, 0.0f);
    bodies[0].velocity = Vec3(0.0f);
    push_world_impulse(bodies, {3'000'000, 1.0f, Vec3(0.0f, 1600.0f, 0.0f), 0});  // exactly 4000: kept
    EXPECT_EQ(bodies[0].velocity, Vec3(0.0f, 4000.0f, 0.0f));
}

TEST(BodyRingLines, CircleAndSpokesOfEachRing) {
    WorldBody ladybug = body(0);
    ladybug.rings = {{Vec3(10.0f, 20.0f, 30.0f), 0.3f}};
    const std::vector<RingLine> lines = body_ring_lines(ladybug);
    ASSERT_EQ(lines.size(), 48u);
    const float r = 250.0f * 0.3f + 12.0f;
    const Vec4 colour(1.0f, 0.65f, 0.15f, 0.8f * (1.0f - 0.3f / 0.6f));
    for (const RingLine& line : lines) EXPECT_EQ(line.colour, colour);
    // The circle starts on +X and closes on itself.
    EXPECT_EQ(lines[0].from, Vec3(10.0f + r, 20.0f, 30.0f));
    EXPECT_NEAR(lines[23].to.x, 10.0f + r, 1e-3f);
    EXPECT_NEAR(lines[23].to.y, 20.0f, 1e-3f);
    for (int k = 0; k < 24; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)].from.z, 30.0f) << k;
    // Spokes from the centre to half the radius, rising by (k mod 5 - 2) x 0.2 x r.
    const float rises[] = {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f, -0.4f};
    for (int k = 0; k < 6; ++k) {
        const RingLine& spoke = lines[24 + static_cast<std::size_t>(k)];
        EXPECT_EQ(spoke.from, Vec3(10.0f, 20.0f, 30.0f)) << k;
        EXPECT_NEAR(spoke.to.z, 30.0f + rises[k] * r, 1e-3f) << k;
        EXPECT_NEAR(std::hypot(spoke.to.x - 10.0f, spoke.to.y - 20.0f), r * 0.5f, 1e-3f) << k;
    }
    WorldBody guard = body(2);
    guard.rings = ladybug.rings;
    EXPECT_TRUE(body_ring_lines(guard).empty());
    WorldBody second = body(1);
    second.rings = {{Vec3(0.0f), 0.0f}, {Vec3(0.0f), 0.6f}};
    const std::vector<RingLine> two = body_ring_lines(second);
    ASSERT_EQ(two.size(), 96u);
    EXPECT_EQ(two[0].colour.a, 0.8f);
    EXPECT_EQ(two[48].colour.a, 0.0f);
}

// A seesaw plank 128 wide whose top is at 16, the entity's height 0.
LevelEntity plank(std::uint64_t id = 460, std::string class_name = "func_fulcrum", bool solid = true) {
    return LevelEntity{id, std::move(class_name), solid,
                       box_model_shape(Vec3(-64.0f, -64.0f, 0.0f), Vec3(64.0f, 64.0f, 16.0f)), 0.0f};
}

TEST(FulcrumLanding, FindsTheTopOfTheSeesawBelowOrAboveThePoint) {
    struct Case {
        const char* name;
        std::vector<LevelEntity> entities;
        std::uint64_t id;
        Vec3 point;
        bool lands;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"from above", {plank()}, 460, Vec3(0.0f, 0.0f, 300.0f), true},
        {"from below", {plank()}, 460, Vec3(10.0f, -20.0f, -500.0f), true},
        {"beside it", {plank()}, 460, Vec3(200.0f, 0.0f, 300.0f), false},
        {"another id", {plank()}, 461, Vec3(0.0f), false},
        {"not a seesaw", {plank(460, "script_object")}, 460, Vec3(0.0f), false},
        {"not solid", {plank(460, "func_fulcrum", false)}, 460, Vec3(0.0f), false},
        {"point not finite", {plank()}, 460, Vec3(nan, 0.0f, 0.0f), false},
        {"the first entity of the id decides", {plank(460, "script_object"), plank()}, 460, Vec3(0.0f), false},
    };
    for (const Case& c : cases) {
        const std::optional<Vec3> feet = fulcrum_landing(c.entities, c.id, c.point);
        ASSERT_EQ(feet.has_value(), c.lands) << c.name;
        if (!feet) continue;
        EXPECT_EQ(feet->x, c.point.x) << c.name;
        EXPECT_EQ(feet->y, c.point.y) << c.name;
        EXPECT_NEAR(feet->z, 16.0f, 0.1f) << c.name;
    }
}

TEST(FulcrumLanding, AShapeAboveTheSearchStartFindsNothing) {
    LevelEntity tall = plank();
    tall.shape = box_model_shape(Vec3(-64.0f), Vec3(64.0f, 64.0f, 4000.0f));  // the search starts inside it
    const std::vector<LevelEntity> entities{tall};
    EXPECT_FALSE(fulcrum_landing(entities, 460, Vec3(0.0f)).has_value());
}

TEST(StandsOnFulcrum, GroundedOnItsTopWithinThreeUnits) {
    const std::vector<LevelEntity> entities{plank()};
    struct Case {
        const char* name;
        Vec3 feet;
        bool grounded;
        std::uint64_t id;
        bool stands;
    };
    const Case cases[] = {
        {"on its top", Vec3(0.0f, 0.0f, 16.05f), true, 460, true},
        {"two units above", Vec3(0.0f, 0.0f, 18.0f), true, 460, true},
        {"five units above", Vec3(0.0f, 0.0f, 21.0f), true, 460, false},
        {"not grounded", Vec3(0.0f, 0.0f, 16.05f), false, 460, false},
        {"beside it", Vec3(200.0f, 0.0f, 16.05f), true, 460, false},
        {"another id", Vec3(0.0f, 0.0f, 16.05f), true, 7, false},
        {"inside it", Vec3(0.0f, 0.0f, 8.0f), true, 460, false},
    };
    for (const Case& c : cases) {
        Player body = fresh_player_body(c.feet);
        body.grounded = c.grounded;
        EXPECT_EQ(stands_on_fulcrum(entities, c.id, body), c.stands) << c.name;
    }
}

}  // namespace
}  // namespace orr::interaction
