// The recovery record: the trail of safe footings and the spot a recovery
// chooses from it, or the entrance.
#include <gtest/gtest.h>

#include <memory>

#include "collision/box_trace.hpp"
#include "interaction/test_controller.hpp"
#include "bsp/bsp_map.hpp"
#include "interaction/world.hpp"
#include "save/recovery.hpp"
#include "traversal/spawn_points.hpp"

namespace orr::save {
namespace {

// Floor at height 0 from x -1000 to 1000, a wall block over x 400..500 and a
// pit from x 600 to 700.
CollisionWorld room() {
    const BoxCorners boxes[] = {
        {Vec3(-1000.0f, -1000.0f, -16.0f), Vec3(600.0f, 1000.0f, 0.0f)},
        {Vec3(700.0f, -1000.0f, -16.0f), Vec3(1000.0f, 1000.0f, 0.0f)},
        {Vec3(400.0f, -1000.0f, 0.0f), Vec3(500.0f, 1000.0f, 300.0f)},
    };
    return build_box_world(boxes);
}

// A level's own hazard: everything with x above 800.
class HotFloor : public interaction::test::TestController<HotFloor> {
public:
    bool touches_contact(Vec3 feet) const override { return feet.x > 800.0f; }
};

interaction::World empty_world() {
    Result<interaction::World> world = interaction::build_world_from_entities(BspMap{});
    EXPECT_TRUE(world) << world.error().full();
    return std::move(*world);
}

interaction::World world_with_hot_floor() {
    interaction::World world = empty_world();
    world.controllers.push_back(interaction::ControllerEntry{nullptr, "m", std::nullopt, std::make_unique<HotFloor>()});
    return world;
}

Player standing_at(Vec3 feet) {
    Player p = fresh_player_body(feet);
    p.grounded = true;
    return p;
}

Player falling_at(Vec3 feet) {
    Player p = fresh_player_body(feet);
    p.grounded = false;
    return p;
}

TEST(RecoveryTrail, SafeGroundIsPendingAndLeavingItPushesIt) {
    const CollisionWorld collision = room();
    const interaction::World world = world_with_hot_floor();
    Recovery trail;
    update_recovery_trail(trail, collision, world, standing_at(Vec3(0.0f, 0.0f, 0.0f)), 0.5f);
    ASSERT_TRUE(trail.last_ground);
    EXPECT_EQ(trail.last_ground->feet, Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(trail.last_ground->yaw, 0.5f);
    EXPECT_TRUE(trail.departures.empty());

    // Not safe ground: on the hazard, at the pit's edge, swimming, climbing.
    Player swimming = standing_at(Vec3(100.0f, 0.0f, 0.0f));
    swimming.swimming = true;
    for (const Player& p : {standing_at(Vec3(900.0f, 0.0f, 0.0f)), standing_at(Vec3(605.0f, 0.0f, 0.0f)), swimming}) {
        Recovery kept = trail;
        update_recovery_trail(kept, collision, world, p, 0.0f);
        if (p.swimming) {
            EXPECT_FALSE(kept.last_ground) << "swimming leaves safe ground";
        } else {
            EXPECT_EQ(kept.last_ground, trail.last_ground) << p.feet.x;
        }
    }

    update_recovery_trail(trail, collision, world, falling_at(Vec3(0.0f, 0.0f, 50.0f)), 0.0f);
    EXPECT_FALSE(trail.last_ground);
    ASSERT_EQ(trail.departures.size(), 1u);
    // A footing within 48 of the newest one is not kept again; one beyond is.
    for (float x : {40.0f, 48.0f, 49.0f}) {
        update_recovery_trail(trail, collision, world, standing_at(Vec3(x, 0.0f, 0.0f)), 0.0f);
        update_recovery_trail(trail, collision, world, falling_at(Vec3(x, 0.0f, 50.0f)), 0.0f);
    }
    ASSERT_EQ(trail.departures.size(), 2u);
    EXPECT_EQ(trail.departures.back().feet.x, 49.0f);
}

TEST(RecoveryTrail, KeepsTheNewest32) {
    const CollisionWorld collision = room();
    const interaction::World world = empty_world();
    Recovery trail;
    auto y_of = [](int i) { return -960.0f + 49.0f * static_cast<float>(i); };
    for (int i = 0; i < 40; ++i) {
        update_recovery_trail(trail, collision, world, standing_at(Vec3(-800.0f, y_of(i), 0.0f)), 0.0f);
        update_recovery_trail(trail, collision, world, falling_at(Vec3(-800.0f, y_of(i), 50.0f)), 0.0f);
    }
    ASSERT_EQ(trail.departures.size(), MAX_DEPARTURES);
    EXPECT_EQ(trail.departures.front().feet.y, y_of(8));
    EXPECT_EQ(trail.departures.back().feet.y, y_of(39));
}

TEST(RecoveryPlacement, NewestHoldingFootingElseTheEntrance) {
    const CollisionWorld collision = room();
    const Vec3 entrance_eye(-500.0f, 0.0f, 48.0f);
    struct Case {
        const char* name;
        std::vector<Footing> departures;
        std::optional<Footing> pending;
        Vec3 player;
        std::optional<Vec3> feet;  // none: no placement
        bool nearby;
        std::size_t left;
    };
    const std::vector<Case> cases{
        {"newest far enough", {{Vec3(-100.0f, 0.0f, 0.0f), 0.1f}, {Vec3(100.0f, 0.0f, 0.0f), 0.2f}}, std::nullopt,
         Vec3(300.0f, 0.0f, 0.0f), Vec3(100.0f, 0.0f, 0.0f), true, 1},
        {"pending counts first", {{Vec3(-100.0f, 0.0f, 0.0f), 0.1f}}, Footing{Vec3(200.0f, 0.0f, 0.0f), 0.3f},
         Vec3(300.0f, 0.0f, 0.0f), Vec3(200.0f, 0.0f, 0.0f), true, 1},
        {"within 48 of the player is passed and dropped",
         {{Vec3(-100.0f, 0.0f, 0.0f), 0.1f}, {Vec3(260.0f, 0.0f, 0.0f), 0.2f}}, std::nullopt,
         Vec3(300.0f, 0.0f, 0.0f), Vec3(-100.0f, 0.0f, 0.0f), true, 0},
        {"no longer ground, or in a hazard",
         {{Vec3(-100.0f, 0.0f, 0.0f), 0.1f}, {Vec3(650.0f, 0.0f, 0.0f), 0.2f}, {Vec3(900.0f, 0.0f, 0.0f), 0.2f}},
         std::nullopt, Vec3(300.0f, 0.0f, 0.0f), Vec3(-100.0f, 0.0f, 0.0f), true, 0},
        {"nothing holds: the entrance", {{Vec3(290.0f, 0.0f, 0.0f), 0.2f}}, std::nullopt, Vec3(300.0f, 0.0f, 0.0f),
         Vec3(-500.0f, 0.0f, 0.0f), false, 0},
    };
    const interaction::World world = world_with_hot_floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recovery trail{c.pending, c.departures};
        const std::optional<RecoveryPlacement> placed =
            find_recovery_placement(trail, collision, world, c.player, entrance_eye, 1.5f);
        ASSERT_EQ(placed.has_value(), c.feet.has_value());
        if (!placed) continue;
        EXPECT_EQ(placed->player.feet, *c.feet);
        EXPECT_TRUE(placed->player.grounded);
        EXPECT_EQ(placed->nearby, c.nearby);
        if (!c.nearby) EXPECT_EQ(placed->yaw, 1.5f);
        EXPECT_FALSE(trail.last_ground);
        EXPECT_EQ(trail.departures.size(), c.left);
    }
}

TEST(RecoveryPlacement, AnObstructedOrHazardousEntranceGivesNone) {
    const CollisionWorld collision = room();
    const interaction::World world = world_with_hot_floor();
    Recovery trail;
    EXPECT_FALSE(find_recovery_placement(trail, collision, world, Vec3(0.0f), Vec3(450.0f, 0.0f, 200.0f), 0.0f));
    EXPECT_FALSE(find_recovery_placement(trail, collision, world, Vec3(0.0f), Vec3(900.0f, 0.0f, 48.0f), 0.0f));
    EXPECT_TRUE(find_recovery_placement(trail, collision, world, Vec3(0.0f), Vec3(0.0f, 0.0f, 48.0f), 0.0f));
}

}  // namespace
}  // namespace orr::save
