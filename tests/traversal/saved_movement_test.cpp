#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "body_worlds.hpp"
#include "traversal/saved_movement.hpp"

namespace orr {
namespace {

using test::body_world;
using test::FLOOR;

Hang sound_hang() {
    Hang h;
    h.start = Vec3(0, 0, 0);
    h.top = 60.875f;
    h.forward = Vec2(1, 0);
    return h;
}

TEST(SavedMovement, ValidationOrderAndMessages) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string what;
        std::function<void(Player&)> edit;
        std::string error;  // empty: valid
    };
    const Case cases[] = {
        {"fresh", [](Player&) {}, ""},
        {"ledge cooldown 0.5", [](Player& p) { p.ledge_cooldown = 0.5f; }, ""},
        {"ledge cooldown 0.5000001", [](Player& p) { p.ledge_cooldown = 0.5000001f; }, "Invalid ledge release timer"},
        {"ledge cooldown NaN", [nan](Player& p) { p.ledge_cooldown = nan; }, "Invalid ledge release timer"},
        {"hang top 60.9 above", [](Player& p) { p.ledge = sound_hang(); p.ledge->top = 60.9f; }, ""},
        {"hang top 61 above", [](Player& p) { p.ledge = sound_hang(); p.ledge->top = 61.0f; },
         "Invalid saved ledge contact"},
        {"hang forward 0.6, 0.8", [](Player& p) { p.ledge = sound_hang(); p.ledge->forward = Vec2(0.6f, 0.8f); }, ""},
        {"hang forward 0.6, 0.81",
         [](Player& p) { p.ledge = sound_hang(); p.ledge->forward = Vec2(0.6f, 0.81f); }, "Invalid saved ledge contact"},
        {"hang elapsed past the pull-up",
         [](Player& p) { p.ledge = sound_hang(); p.ledge->elapsed = 2.4f; }, "Invalid saved ledge contact"},
        {"hang and rope, bad breath too",
         [](Player& p) {
             p.ledge = sound_hang();
             p.rope = RopeGrip{1, 40, 0};
             p.breath.submerged = -1;
         },
         "Conflicting saved ledge state"},
        {"hang while grounded", [](Player& p) { p.ledge = sound_hang(); p.grounded = true; },
         "Conflicting saved ledge state"},
        {"next_hurt 86401", [](Player& p) { p.breath.next_hurt = 86401; }, ""},
        {"submerged 86401", [](Player& p) { p.breath.submerged = 86401; }, "Invalid saved breath"},
        {"knockback 0.25", [](Player& p) { p.knockback_time = 0.25f; }, ""},
        {"knockback 0.26", [](Player& p) { p.knockback_time = 0.26f; }, "Invalid saved movement restraint"},
        {"updraft 0.11", [](Player& p) { p.updraft_time = 0.11f; }, "Invalid saved movement restraint"},
        {"rope grip 31.9", [](Player& p) { p.rope = RopeGrip{1, 31.9f, 0}; }, "Invalid saved movement restraint"},
        {"rope rise 2", [](Player& p) { p.rope = RopeGrip{1, 40, 2}; }, "Invalid saved movement restraint"},
        {"script motion 4", [](Player& p) { p.script_motion = 4; },
         "Invalid saved movement state: velocity Vec3(0.0, 0.0, 0.0), ground Vec3(0.0, 0.0, 1.0), motion 4, facing 0, water 0, "
         "damage 0"},
        {"too fast", [](Player& p) { p.velocity = Vec3(10001, 0, 0); },
         "Invalid saved movement state: velocity Vec3(10001.0, 0.0, 0.0), ground Vec3(0.0, 0.0, 1.0), motion 0, facing 0, water "
         "0, damage 0"},
        {"negative damage", [](Player& p) { p.liquid_damage = -1; },
         "Invalid saved movement state: velocity Vec3(0.0, 0.0, 0.0), ground Vec3(0.0, 0.0, 1.0), motion 0, facing 0, water 0, "
         "damage -1"},
        {"NaN feet", [nan](Player& p) { p.feet.y = nan; },
         "Invalid saved movement state: velocity Vec3(0.0, 0.0, 0.0), ground Vec3(0.0, 0.0, 1.0), motion 0, facing 0, water 0, "
         "damage 0"},
        {"climb past its time", [](Player& p) { p.climb = Climb{Vec3(0), Vec3(0), Vec3(0), 0.7f}; },
         "Invalid saved climb"},
        {"climb with NaN end", [nan](Player& p) { p.climb = Climb{Vec3(0), Vec3(0), Vec3(nan), 0.1f}; },
         "Invalid saved climb"},
    };
    for (const Case& c : cases) {
        Player body = fresh_player_body(Vec3(0));
        c.edit(body);
        const auto r = validate_saved_motion(body);
        if (c.error.empty()) {
            EXPECT_TRUE(r) << c.what << ": " << r.error().full();
        } else {
            ASSERT_FALSE(r) << c.what;
            EXPECT_EQ(r.error().full(), c.error) << c.what;
        }
    }
}

TEST(SavedMovement, RestoringHolds) {
    CollisionWorld world = body_world({FLOOR, {Vec3(100, -500, 0), Vec3(400, 500, 120)}});
    world.movement.ropes.push_back(RopeEntity{4, 2, Vec3(-500, 0, 100), Vec3(-500, 0, 400), 300.0f, true});
    world.movement.ropes.push_back(RopeEntity{5, 3, Vec3(-900, 0, 100), Vec3(-900, 0, 400), 300.0f, false});

    // A hang caught by the body step, then saved.
    Player hanging = fresh_player_body(Vec3(84, 0, 60));
    MoveInput toward;
    toward.wish = Vec2(1, 0);
    step_player_body(hanging, world, toward);
    ASSERT_TRUE(hanging.ledge);
    EXPECT_TRUE(restore_saved_hold(hanging, world));
    Player moved = hanging;
    moved.feet.z += 0.5f;
    const auto off = restore_saved_hold(moved, world);
    ASSERT_FALSE(off);
    EXPECT_EQ(off.error().full(), "Saved ledge is unavailable");
    Player gone = hanging;
    Hang higher = *hanging.ledge;
    higher.top += 1.0f;
    gone.ledge = higher;
    EXPECT_FALSE(restore_saved_hold(gone, world));

    struct Case {
        std::string what;
        std::uint64_t id;
        float length;
        Vec3 feet;
        std::uint8_t motion;
        std::string error;
    };
    const Case cases[] = {
        {"held", 4, 100, Vec3(-500, 0, 260), 1, ""},
        {"no such rope", 6, 100, Vec3(-500, 0, 260), 1, "Saved rope is unavailable"},
        {"detached rope", 5, 100, Vec3(-900, 0, 260), 1, "Saved rope is unavailable"},
        {"hands off the grip", 4, 100, Vec3(-500, 0, 250), 1, "Saved rope grip is detached"},
        {"grip longer than the rope", 4, 301, Vec3(-500, 0, 59), 1, "Saved rope grip is detached"},
        {"not riding the rope", 4, 100, Vec3(-500, 0, 260), 0, "Saved rope grip is detached"},
    };
    for (const Case& c : cases) {
        Player body = fresh_player_body(c.feet);
        body.rope = RopeGrip{c.id, c.length, 0};
        body.script_motion = c.motion;
        const auto r = restore_saved_hold(body, world);
        if (c.error.empty()) {
            EXPECT_TRUE(r) << c.what << ": " << r.error().full();
        } else {
            ASSERT_FALSE(r) << c.what;
            EXPECT_EQ(r.error().full(), c.error) << c.what;
        }
    }
    world.movement.flag = true;
    Player held = fresh_player_body(Vec3(-500, 0, 260));
    held.rope = RopeGrip{4, 100, 0};
    held.script_motion = 1;
    EXPECT_EQ(restore_saved_hold(held, world).error().full(), "Saved rope is unavailable");
    EXPECT_TRUE(restore_saved_hold(fresh_player_body(Vec3(0)), world));
}

TEST(SavedMovement, PromptTexts) {
    CollisionWorld world = body_world({FLOOR});
    world.movement.ropes.push_back(RopeEntity{4, 2, Vec3(0, 0, 100), Vec3(0, 0, 400), 300.0f, true});
    Player near = fresh_player_body(Vec3(40, 0, 0));
    EXPECT_EQ(traversal_prompt_text(near, world), "E grab rope");
    Player far = fresh_player_body(Vec3(200, 0, 0));
    EXPECT_EQ(traversal_prompt_text(far, world), std::nullopt);
    Player roped = far;
    roped.rope = RopeGrip{4, 100, 0};
    EXPECT_EQ(traversal_prompt_text(roped, world), "E release rope / Space up / Ctrl down / WASD swing");
    Player hanging = near;
    hanging.ledge = sound_hang();
    EXPECT_EQ(traversal_prompt_text(hanging, world),
              "Forward or Space pull up / A-D move along edge / Back or Ctrl let go");
}

}  // namespace
}  // namespace orr
