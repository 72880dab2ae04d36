#include "interaction/doors.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <string>

#include "collision_test_maps.hpp"
#include "interaction/interaction_pass.hpp"
#include "interaction/trigger_volumes.hpp"
#include "interaction/use_prompts.hpp"
#include "interaction/world_flags.hpp"
#include "interaction/world_queries.hpp"
#include "interaction/world_rules.hpp"
#include "test_controller.hpp"

namespace orr::interaction {
namespace {

using orr::test::must;

std::string entity(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text = "{\n";
    for (const auto& [k, v] : keys) text += "\"" + k + "\" \"" + v + "\"\n";
    return text + "}\n";
}

// A floor, door panels of 64 x 8 x 96 hinged at their origins (model space
// x 0..64), a hurt volume, a thread volume, and an optional wall.
struct DoorMap {
    explicit DoorMap(float second_door_x = 0.0f, bool wall = false) {
        orr::test::WrittenMap w;
        w.box(0, {-1024, -1024, -16}, {1024, 1024, 0});
        if (wall) w.box(0, {90, -40, 0}, {200, -36, 200});
        const int door = w.inline_model();
        w.box(door, {0, -4, 0}, {64, 4, 96});
        const int hurt = w.inline_model();
        w.box(hurt, {300, -32, 0}, {364, 32, 96}, 0);
        const int thread = w.inline_model();
        w.box(thread, {500, -32, 0}, {564, 32, 96}, 0);
        const int door2 = w.inline_model();
        w.box(door2, {0, -4, 0}, {64, 4, 96});
        std::string text = entity({{"classname", "worldspawn"}});
        text += entity({{"classname", "func_rotatingdoor"}, {"model", "*1"}, {"origin", "100 0 0"},
                        {"targetname", "d1"}, {"sound_move", "sound/door.wav"}});
        text += entity({{"classname", "trigger_hurt"}, {"model", "*2"}, {"damage", "5"}});
        text += entity({{"classname", "trigger_multiple"}, {"model", "*3"}, {"thread", "hint"}});
        if (second_door_x != 0.0f) {
            text += entity({{"classname", "func_rotatingdoor"}, {"model", "*4"},
                            {"origin", fmt::format("{} 0 0", 100.0f + second_door_x)}, {"targetname", "d2"}});
        }
        w.entities(text);
        map = w.parse();
        collision = must(build_collision_world(map, PLAYER_SOLID_MASK));
        world = must(build_world_from_entities(map));
        refresh_interaction_flags(world, collision);
    }
    BspMap map;
    CollisionWorld collision;
    World world = must(build_world_from_entities(BspMap{}));
};

// In front of the closed door on its -y side, looking at it.
Player facing_door() {
    Player p;
    p.feet = Vec3(130.0f, -80.0f, 0.0f);
    return p;
}
const Vec3 NORTH(0.0f, 1.0f, 0.0f);

TEST(Doors, UseOpensAwayFromThePlayerAndTheDoorSwingsThere) {
    DoorMap m;
    Player p = facing_door();
    EXPECT_EQ(current_use_prompt(m.world, m.collision, eye_of(p), NORTH), "E  open door");
    EXPECT_EQ(resolve_use_prompt(m.world, m.collision, eye_of(p), NORTH), 1u);
    std::set<std::uint64_t> handled;
    const InteractionOutcome used = use_door(m.world, m.collision, p, NORTH, handled);
    EXPECT_EQ(used.sound, "sound/door.wav");
    EXPECT_EQ(m.world.doors[0].target, 90.0f);  // toward +y, away from the player
    EXPECT_EQ(m.world.doors[0].sign, 1.0f);
    EXPECT_EQ(m.world.used, 1u);
    // The same press never reaches the door twice.
    EXPECT_EQ(use_door(m.world, m.collision, p, NORTH, handled), InteractionOutcome{});
    const Player* players[] = {&p};
    ASSERT_TRUE(step_doors(m.world, 0.05f, m.map, players).has_value());
    EXPECT_FLOAT_EQ(m.world.doors[0].angle, 4.5f);
    refresh_interaction_flags(m.world, m.collision);
    EXPECT_EQ(current_use_prompt(m.world, m.collision, eye_of(p), NORTH), "E  close door");
}

TEST(Doors, ClosedDoorBlocksAndAnOpenOneLetsThrough) {
    DoorMap m;
    Player p = facing_door();
    const Vec3 from(132.0f, -40.0f, 0.0f), to(132.0f, 60.0f, 0.0f);
    EXPECT_LT(trace_actor_box(m.collision, from, to).fraction, 1.0f);
    std::set<std::uint64_t> handled;
    use_door(m.world, m.collision, p, NORTH, handled);
    const Player* players[] = {&p};
    ASSERT_TRUE(step_doors(m.world, 2.0f, m.map, players).has_value());
    EXPECT_FLOAT_EQ(m.world.doors[0].angle, 90.0f);
    refresh_interaction_flags(m.world, m.collision);
    EXPECT_EQ(trace_actor_box(m.collision, from, to).fraction, 1.0f);
}

TEST(Doors, APlayerInTheSwingHoldsTheDoor) {
    DoorMap m;
    Player user = facing_door();
    std::set<std::uint64_t> handled;
    use_door(m.world, m.collision, user, NORTH, handled);
    Player in_the_way;
    in_the_way.feet = Vec3(140.0f, 25.0f, 0.0f);
    const Player* players[] = {&in_the_way};
    ASSERT_TRUE(step_doors(m.world, 1.0f, m.map, players).has_value());
    EXPECT_EQ(m.world.doors[0].angle, 0.0f);  // the whole step is dropped
    in_the_way.feet = Vec3(400.0f, 200.0f, 0.0f);
    ASSERT_TRUE(step_doors(m.world, 1.0f, m.map, players).has_value());
    EXPECT_FLOAT_EQ(m.world.doors[0].angle, 90.0f);
}

TEST(Doors, PromptAtTargetOneSaysOpenWhileTheUseCloses) {
    DoorMap m;
    Player p = facing_door();
    m.world.doors[0].target = 1.0f;
    EXPECT_EQ(current_use_prompt(m.world, m.collision, eye_of(p), NORTH), "E  open door");
    std::set<std::uint64_t> handled;
    use_door(m.world, m.collision, p, NORTH, handled);
    EXPECT_EQ(m.world.doors[0].target, 0.0f);
}

TEST(Doors, LockedDoorsAnswerWithTheQuestMessage) {
    DoorMap m;
    Player p = facing_door();
    m.world.doors[0].locked = true;
    EXPECT_EQ(current_use_prompt(m.world, m.collision, eye_of(p), NORTH), "Door locked / requires a level event");
    EXPECT_EQ(resolve_use_prompt(m.world, m.collision, eye_of(p), NORTH), std::nullopt);
    std::set<std::uint64_t> handled;
    EXPECT_EQ(use_door(m.world, m.collision, p, NORTH, handled).message,
              "This door opens when the current quest is complete");
    EXPECT_EQ(m.world.doors[0].target, 0.0f);
    EXPECT_EQ(m.world.used, 0u);
}

TEST(Doors, NoCandidateOutOfReachFacingAwayOrBehindAWall) {
    Player p = facing_door();
    DoorMap m;
    EXPECT_FALSE(find_door_to_use(m.world, m.collision, eye_of(p), -NORTH));
    p.feet.y = -200.0f;
    EXPECT_FALSE(find_door_to_use(m.world, m.collision, eye_of(p), NORTH));
    DoorMap walled(0.0f, true);
    EXPECT_FALSE(find_door_to_use(walled.world, walled.collision, eye_of(facing_door()), NORTH));
    EXPECT_EQ(current_use_prompt(walled.world, walled.collision, eye_of(facing_door()), NORTH), std::nullopt);
}

TEST(Doors, TheGroupIsEveryDoorWithinOneHundred) {
    for (const auto& [offset, together] : {std::pair{100.0f, true}, std::pair{100.01f, false}}) {
        DoorMap m(offset);
        ASSERT_EQ(m.world.doors.size(), 2u);
        Player p = facing_door();
        std::set<std::uint64_t> handled;
        use_door(m.world, m.collision, p, NORTH, handled);
        EXPECT_EQ(m.world.doors[0].target, 90.0f) << offset;
        EXPECT_EQ(m.world.doors[1].target != 0.0f, together) << offset;
        EXPECT_EQ(handled.size(), together ? 2u : 1u) << offset;
    }
}

TEST(Doors, UsingAClosingDoorOpensItAwayFromThePlayerAgain) {
    DoorMap m;
    Player p = facing_door();
    m.world.doors[0].angle = 45.0f;
    m.world.doors[0].target = 90.0f;
    std::set<std::uint64_t> handled;
    use_door(m.world, m.collision, p, NORTH, handled);
    EXPECT_EQ(m.world.doors[0].target, 0.0f);
    handled.clear();
    use_door(m.world, m.collision, p, NORTH, handled);
    EXPECT_EQ(std::fabs(m.world.doors[0].target), 90.0f);
}

TEST(Doors, ADisabledEventEntityTakesTheDoorOutOfUseAndCollision) {
    DoorMap m;
    ASSERT_TRUE(event::set_entity_enabled(m.world.events, 1, false).has_value());
    refresh_interaction_flags(m.world, m.collision);
    EXPECT_EQ(trace_actor_box(m.collision, Vec3(132, -40, 0), Vec3(132, 60, 0)).fraction, 1.0f);
    EXPECT_FALSE(find_door_to_use(m.world, m.collision, eye_of(facing_door()), NORTH));
}

TEST(InteractionPass, UseKeyReachesTheDoorAndAPausedFrameChangesNothing) {
    DoorMap m;
    Player p = facing_door();
    auto paused = update_world_interactions(m.world, 0.0f, m.map, m.collision, p, NORTH, true);
    ASSERT_TRUE(paused.has_value());
    EXPECT_EQ(*paused, InteractionOutcome{});
    EXPECT_EQ(m.world.doors[0].target, 0.0f);
    auto frame = update_world_interactions(m.world, 0.05f, m.map, m.collision, p, NORTH, true);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->sound, "sound/door.wav");
    EXPECT_FLOAT_EQ(m.world.doors[0].angle, 4.5f);
    auto idle = update_world_interactions(m.world, 0.05f, m.map, m.collision, p, NORTH, false);
    ASSERT_TRUE(idle.has_value());
    EXPECT_FLOAT_EQ(m.world.doors[0].angle, 9.0f);
}

TEST(TriggerVolumes, HurtRepeatsWhileInsideAThreadFiresOnEntering) {
    DoorMap m;
    const Vec3 outside(250.0f, 0.0f, 0.0f), in_hurt(330.0f, 0.0f, 0.0f);
    EXPECT_EQ(update_trigger_volumes(m.world, 0.05f, outside, in_hurt).damage, 5.0f);
    EXPECT_TRUE(m.world.triggers[0].inside);
    EXPECT_EQ(update_trigger_volumes(m.world, 0.05f, in_hurt, in_hurt).damage, 5.0f);
    // The step that leaves starts inside, so it still hurts; the next does not.
    EXPECT_EQ(update_trigger_volumes(m.world, 0.05f, in_hurt, outside).damage, 5.0f);
    EXPECT_EQ(update_trigger_volumes(m.world, 0.05f, outside, outside).damage, 0.0f);
    const Vec3 before_thread(450.0f, 0.0f, 0.0f), in_thread(530.0f, 0.0f, 0.0f);
    const std::uint64_t touched = m.world.touched;
    update_trigger_volumes(m.world, 0.05f, before_thread, in_thread);
    EXPECT_EQ(m.world.touched, touched + 1);
    update_trigger_volumes(m.world, 0.05f, in_thread, in_thread);
    EXPECT_EQ(m.world.touched, touched + 1);
    // Walking straight through, start and end outside, still enters.
    update_trigger_volumes(m.world, 0.05f, in_thread, Vec3(700.0f, 0.0f, 0.0f));
    update_trigger_volumes(m.world, 0.05f, Vec3(700.0f, 0.0f, 0.0f), before_thread);
    EXPECT_EQ(m.world.touched, touched + 2);
}

TEST(TriggerVolumes, AnEnabledHurtVolumeIsAHazardContact) {
    DoorMap m;
    EXPECT_TRUE(find_player_contact(m.world, Vec3(330.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(find_player_contact(m.world, Vec3(250.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(find_player_contact(m.world, Vec3(530.0f, 0.0f, 0.0f)));  // a thread volume is none
    ASSERT_TRUE(event::set_entity_enabled(m.world.events, m.world.triggers[0].entity, false).has_value());
    EXPECT_FALSE(find_player_contact(m.world, Vec3(330.0f, 0.0f, 0.0f)));
}

TEST(TriggerVolumes, APausedFrameDoesNothing) {
    DoorMap m;
    const double clock = m.world.events.state().clock;
    EXPECT_EQ(update_trigger_volumes(m.world, 0.0f, Vec3(250, 0, 0), Vec3(330, 0, 0)), InteractionOutcome{});
    EXPECT_EQ(update_trigger_volumes(m.world, std::nanf(""), Vec3(250, 0, 0), Vec3(330, 0, 0)), InteractionOutcome{});
    EXPECT_EQ(m.world.events.state().clock, clock);
    EXPECT_FALSE(m.world.triggers[0].inside);
}

TEST(TriggerVolumes, ArmingFollowsHealthAndOnce) {
    DoorMap m;
    EXPECT_TRUE(trigger_armed(m.world, 0));
    m.world.triggers[0].health = 5.0f;
    EXPECT_FALSE(trigger_armed(m.world, 0));
    m.world.triggers[0].health = 0.0f;
    m.world.triggers[0].once = true;
    EXPECT_TRUE(trigger_armed(m.world, 0));
    m.world.triggers[0].fired = true;
    EXPECT_FALSE(trigger_armed(m.world, 0));
}

TEST(TriggerVolumes, ACooldownHoldsTheVolumeUntilItRunsOut) {
    DoorMap m;
    m.world.triggers[0].cooldown = 0.08f;
    const Vec3 outside(250.0f, 0.0f, 0.0f), in_hurt(330.0f, 0.0f, 0.0f);
    EXPECT_EQ(update_trigger_volumes(m.world, 0.05f, outside, in_hurt).damage, 0.0f);
    EXPECT_FLOAT_EQ(m.world.triggers[0].cooldown, 0.03f);
    EXPECT_EQ(update_trigger_volumes(m.world, 0.05f, in_hurt, in_hurt).damage, 5.0f);
    EXPECT_EQ(m.world.triggers[0].cooldown, 0.0f);
}

// Knows every thread as a switch.
class Switches : public test::TestController<Switches> {
public:
    bool knows_condition(std::string_view) const override { return true; }
};

TEST(TriggerVolumes, AShootableSwitchFiresOnceItsHealthIsSpent) {
    DoorMap m;
    ControllerEntry entry;
    entry.map = "m";
    entry.controller = std::make_unique<Switches>();
    m.world.controllers.push_back(std::move(entry));
    m.world.triggers[1].health = 5.0f;
    ASSERT_TRUE(install_world_events(m.world, m.map).has_value());  // a shootable volume's rule is once
    const auto target = find_switch(m.world, "hint");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->id, TRIGGER_ID_BASE + 1);
    EXPECT_EQ(target->centre, Vec3(532.0f, 0.0f, 48.0f));
    EXPECT_EQ(target->half_size, Vec3(32.0f, 32.0f, 48.0f));
    // Walking in does nothing; shots do.
    const std::uint64_t touched = m.world.touched;
    update_trigger_volumes(m.world, 0.05f, Vec3(450, 0, 0), Vec3(530, 0, 0));
    EXPECT_EQ(m.world.touched, touched);
    for (float amount : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        damage_trigger_volume(m.world, target->id, amount);
        EXPECT_EQ(m.world.triggers[1].health, 5.0f) << amount;
    }
    damage_trigger_volume(m.world, target->id, 3.0f);
    EXPECT_EQ(m.world.triggers[1].health, 2.0f);
    EXPECT_EQ(m.world.touched, touched);
    damage_trigger_volume(m.world, target->id, 2.0f);
    EXPECT_EQ(m.world.touched, touched + 1);
    EXPECT_TRUE(m.world.triggers[1].fired);
    EXPECT_FALSE(find_switch(m.world, "hint"));  // used
}

TEST(TriggerVolumes, DamageReachesOnlySwitchTargets) {
    DoorMap m;
    m.world.triggers[1].health = 5.0f;
    // No controller knows the thread, so the volume is no switch.
    EXPECT_EQ(damage_trigger_volume(m.world, TRIGGER_ID_BASE + 1, 10.0f), InteractionOutcome{});
    EXPECT_EQ(m.world.triggers[1].health, 5.0f);
    EXPECT_EQ(damage_trigger_volume(m.world, TRIGGER_ID_BASE + 99, 10.0f), InteractionOutcome{});
    EXPECT_FALSE(find_switch(m.world, "hint"));
}

}  // namespace
}  // namespace orr::interaction
