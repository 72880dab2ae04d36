// The placement checks of the save restore: a blocked saved position and a
// spot reached on foot.
#include <gtest/gtest.h>

#include "save/placement_checks.hpp"
#include "save_fixture.hpp"

namespace orr::save {
namespace {

// Floor at height 0 except a pit 40 wide from x 200 to 240, a wall block at
// x 400..500, and water over x -300..-200.
CollisionWorld room() {
    const BoxCorners boxes[] = {
        {Vec3(-1000.0f, -1000.0f, -16.0f), Vec3(200.0f, 1000.0f, 0.0f)},
        {Vec3(240.0f, -1000.0f, -16.0f), Vec3(1000.0f, 1000.0f, 0.0f)},
        {Vec3(400.0f, -1000.0f, 0.0f), Vec3(500.0f, 1000.0f, 300.0f)},
    };
    return build_box_world(boxes);
}

TEST(PlacementChecks, SavedPositionBlocked) {
    const CollisionWorld w = room();
    Game game = testing::minimal_game();
    game.player.feet = Vec3(450.0f, 0.0f, 0.0f);
    EXPECT_TRUE(saved_position_blocked(game, w, false));
    EXPECT_FALSE(saved_position_blocked(game, w, true));
    game.player.feet = Vec3(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(saved_position_blocked(game, w, false));
}

TEST(PlacementChecks, ReachableOnFoot) {
    const CollisionWorld w = room();
    struct Case {
        const char* name;
        Vec3 feet;
        CandidateSpot spot;
        bool reachable;
    };
    const Case cases[] = {
        {"same point", Vec3(0.0f), {Vec3(0.0f), false}, true},
        {"open floor", Vec3(0.0f), {Vec3(40.0f, 20.0f, 0.0f), false}, true},
        {"excluded", Vec3(0.0f), {Vec3(10.0f, 0.0f, 0.0f), true}, false},
        {"49 away", Vec3(0.0f), {Vec3(49.0f, 0.0f, 0.0f), false}, false},
        {"19 above", Vec3(0.0f), {Vec3(10.0f, 0.0f, 19.0f), false}, false},
        {"over the pit", Vec3(190.0f, 0.0f, 0.0f), {Vec3(236.0f, 0.0f, 0.0f), false}, false},
        {"inside the wall", Vec3(380.0f, 0.0f, 0.0f), {Vec3(410.0f, 0.0f, 0.0f), false}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(reachable_on_foot(c.feet, c.spot, w, {}), c.reachable) << c.name;
}

}  // namespace
}  // namespace orr::save
