// The demo walked through the world's own calls, as the session makes them
// each frame: the door opens on use and blocks while closed, the hurt volume
// harms, the teleport lands facing +Y, the exit leads to demo2 and back.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "bsp/bsp_map.hpp"
#include "collision/box_trace.hpp"
#include "fixturepack/bsp.hpp"
#include "fixturepack/fxmap.hpp"
#include "interaction/doors.hpp"
#include "interaction/interaction_pass.hpp"
#include "interaction/trigger_volumes.hpp"
#include "interaction/use_prompts.hpp"
#include "interaction/world_flags.hpp"
#include "level/map_entry.hpp"
#include "level/spawn_points.hpp"

namespace orr {
namespace {

using interaction::InteractionOutcome;
using interaction::LevelChange;

// One visit: the map, its collision world and its entered world.
struct Visit {
    BspMap map;
    CollisionWorld collision;
    interaction::World world;
};

Visit enter(const std::string& name, std::optional<std::string_view> entrance) {
    auto compiled = fixturepack::compile_fxmap_file(std::string(ORR_FIXTURE_ROOT) + "/maps/" + name + ".fxmap");
    EXPECT_TRUE(compiled.has_value()) << compiled.error().full();
    auto bytes = fixturepack::write_bsp(compiled->file);
    BspMap map = std::move(parse_bsp_map(bytes.value()).value());
    CollisionWorld collision = std::move(build_collision_world(map, PLAYER_SOLID_MASK).value());
    interaction::World world = std::move(interaction::build_world_from_entities(map).value());
    AssetPack pack;
    auto entered = enter_map(world, pack, map, name, entrance);
    EXPECT_TRUE(entered.has_value()) << entered.error().full();
    interaction::refresh_interaction_flags(world, collision);
    return Visit{std::move(map), std::move(collision), std::move(world)};
}

// One frame of the world's calls with the feet moving from `from` to `to`.
InteractionOutcome frame(Visit& v, Player& player, Vec3 to, Vec3 view, bool use = false) {
    constexpr float DT = 0.05f;
    InteractionOutcome outcome =
        interaction::update_world_interactions(v.world, DT, v.map, v.collision, player, view, use).value();
    EXPECT_TRUE(interaction::update_movers(v.world, DT, v.map, v.collision, player).has_value());
    const Vec3 from = player.feet;
    player.feet = to;
    interaction::append_text_entries(outcome, interaction::update_trigger_volumes(v.world, DT, from, to));
    interaction::refresh_interaction_flags(v.world, v.collision);
    return outcome;
}

const Vec3 NORTH(0.0f, 1.0f, 0.0f);
const Vec3 SOUTH(0.0f, -1.0f, 0.0f);

TEST(DemoWalk, DoorHurtTeleportAndTheExitToDemo2AndBack) {
    Visit demo = enter("demo", std::nullopt);
    ASSERT_EQ(demo.world.doors.size(), 2u);
    const SpawnPoint start = resolve_spawn_point(demo.map, std::nullopt, {});
    Player player = fresh_player_body(start.position - Vec3(0.0f, 0.0f, 48.0f));
    EXPECT_EQ(player.feet, Vec3(0.0f, -160.0f, 8.0f));

    // To the double door: closed, it blocks the way north.
    const Vec3 before_door(-184.0f, -140.0f, 8.0f), beyond_door(-184.0f, -40.0f, 8.0f);
    EXPECT_FALSE(frame(demo, player, before_door, NORTH).teleport);  // the way passes the teleport by
    EXPECT_LT(trace_actor_box(demo.collision, before_door, beyond_door).fraction, 1.0f);
    EXPECT_EQ(interaction::current_use_prompt(demo.world, demo.collision, interaction::eye_of(player), NORTH),
              "E  open door");
    frame(demo, player, before_door, NORTH, true);
    EXPECT_EQ(demo.world.used, 1u);
    for (int i = 0; i < 30; ++i) frame(demo, player, before_door, NORTH);
    // Both panels of the group swung away from the player, and the way is open.
    EXPECT_FLOAT_EQ(demo.world.doors[0].angle, 90.0f);
    EXPECT_FLOAT_EQ(demo.world.doors[1].angle, -90.0f);
    EXPECT_EQ(trace_actor_box(demo.collision, before_door, beyond_door).fraction, 1.0f);
    frame(demo, player, beyond_door, NORTH);

    // Into the hurt volume by the stairs: harmed every frame inside.
    frame(demo, player, Vec3(190.0f, -120.0f, 8.0f), SOUTH);
    EXPECT_EQ(frame(demo, player, Vec3(190.0f, -200.0f, 8.0f), SOUTH).damage, 5.0f);
    EXPECT_EQ(frame(demo, player, Vec3(190.0f, -200.0f, 8.0f), SOUTH).damage, 5.0f);
    frame(demo, player, Vec3(100.0f, -120.0f, 8.0f), SOUTH);

    // Into the teleport: the landing spot, facing +Y.
    frame(demo, player, Vec3(-150.0f, -150.0f, 8.0f), SOUTH);
    const InteractionOutcome jumped = frame(demo, player, Vec3(-200.0f, -200.0f, 8.0f), SOUTH);
    ASSERT_TRUE(jumped.teleport);
    EXPECT_EQ(jumped.teleport->position, Vec3(0.0f, 0.0f, 8.0f));
    EXPECT_EQ(jumped.teleport->yaw, 1.5707963f);
    const Vec3 facing = interaction::view_direction(jumped.teleport->yaw, 0.0f);
    EXPECT_NEAR(facing.x, 0.0f, 1e-6f);
    EXPECT_NEAR(facing.y, 1.0f, 1e-6f);
    EXPECT_TRUE(is_actor_box_clear(demo.collision, jumped.teleport->position));
    player = fresh_player_body(jumped.teleport->position);

    // North-west to the exit: demo2 at its start.
    frame(demo, player, Vec3(-150.0f, 150.0f, 8.0f), NORTH);
    const InteractionOutcome left = frame(demo, player, Vec3(-205.0f, 205.0f, 8.0f), NORTH);
    ASSERT_TRUE(left.level_change);
    EXPECT_EQ(*left.level_change, (LevelChange{"demo2", "demo2_start"}));

    Visit demo2 = enter(left.level_change->map, left.level_change->entrance);
    const SpawnPoint arrival = resolve_spawn_point(demo2.map, "demo2_start", {});
    EXPECT_EQ(arrival.position, Vec3(0.0f, -80.0f, 56.0f));
    player = fresh_player_body(arrival.position - Vec3(0.0f, 0.0f, 48.0f));
    EXPECT_FALSE(frame(demo2, player, player.feet, NORTH).level_change);  // the start is clear of the exit
    const InteractionOutcome back = frame(demo2, player, Vec3(0.0f, 100.0f, 8.0f), NORTH);
    ASSERT_TRUE(back.level_change);
    EXPECT_EQ(*back.level_change, (LevelChange{"demo", std::nullopt}));
}

TEST(DemoWalk, AStartInsideTheExitLeavesOnTheFirstFrame) {
    Visit demo = enter("demo", "at_exit");
    const SpawnPoint start = resolve_spawn_point(demo.map, "at_exit", {});
    Player player = fresh_player_body(start.position - Vec3(0.0f, 0.0f, 48.0f));
    const InteractionOutcome first = frame(demo, player, player.feet, NORTH);
    ASSERT_TRUE(first.level_change);
    EXPECT_EQ(first.level_change->map, "demo2");
}

}  // namespace
}  // namespace orr
