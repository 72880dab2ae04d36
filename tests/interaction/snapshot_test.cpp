// Capturing a world's interaction state and restoring it into a fresh world
// of the same visit.
#include "interaction/snapshot.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orr::interaction {
namespace {

World fresh_world(const std::string& map_name = "testmap") {
    BspMap map;
    map.models.resize(3);
    for (std::size_t m = 1; m < map.models.size(); ++m) {
        map.models[m].mins = Vec3(-8.0f, -8.0f, 0.0f);
        map.models[m].maxs = Vec3(8.0f, 24.0f, 64.0f);
    }
    map.entities = {
        {{"classname", "worldspawn"}},
        {{"classname", "func_rotatingdoor"}, {"model", "*1"}, {"origin", "100 0 16"}, {"targetname", "gate"}},
        {{"classname", "trigger_multiple"}, {"model", "*2"}, {"thread", "open_gate"}, {"targetname", "plate"}},
    };
    Result<World> world = build_world_from_entities(map);
    EXPECT_TRUE(world) << world.error().full();
    world->map = map_name;
    return std::move(*world);
}

TEST(Snapshot, CaptureRestoreCaptureIsEqual) {
    World world = fresh_world();
    ASSERT_EQ(world.doors.size(), 1u);
    ASSERT_EQ(world.triggers.size(), 1u);
    world.doors[0].angle = 45.0f;
    world.doors[0].target = 90.0f;
    world.doors[0].locked = true;
    world.triggers[0].fired = true;
    world.triggers[0].cooldown = 0.5f;
    world.pending_groups = {"guards"};
    world.used = 3;
    world.touched = 4;
    const Snapshot saved = snapshot_world(world);
    EXPECT_EQ(saved.traversal_version, 1u);
    EXPECT_TRUE(saved.levels.empty());
    ASSERT_TRUE(saved.doors[0].id);
    EXPECT_EQ(*saved.doors[0].id, 1u);
    EXPECT_EQ(*saved.triggers[0].id, 2u);
    // A copy: later changes of the world do not reach it.
    world.doors[0].angle = 10.0f;
    EXPECT_EQ(saved.doors[0].angle, 45.0f);

    World again = fresh_world();
    const Result<void> r = restore_interactions(again, saved);
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_EQ(snapshot_world(again), saved);
}

TEST(Snapshot, Refusals) {
    const Snapshot good = snapshot_world(fresh_world());
    struct Case {
        const char* name;
        std::function<void(Snapshot&)> change;
        const char* map;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"newer traversal", [](Snapshot& s) { s.traversal_version = 2; }, "testmap", "Unsupported saved traversal state"},
        {"one door fewer", [](Snapshot& s) { s.doors.clear(); }, "testmap", "Saved interactions do not match this visit"},
        {"one trigger more", [](Snapshot& s) { s.triggers.push_back(s.triggers[0]); }, "testmap",
         "Saved interactions do not match this visit"},
        {"area of another visit", [](Snapshot& s) { s.duchess = json::Value(json::Object{}); }, "testmap",
         "Saved interactions do not match this visit"},
        {"also on its own map", [](Snapshot& s) { s.duchess = json::Value(json::Object{}); }, "potears3",
         "Saved interactions do not match this visit"},
        {"half sign", [](Snapshot& s) { s.doors[0].sign = 0.5f; }, "testmap", "Invalid saved door"},
        {"angle 91", [](Snapshot& s) { s.doors[0].angle = 91.0f; }, "testmap", "Invalid saved door"},
        {"angle -90", [](Snapshot& s) { s.doors[0].angle = -90.0f; }, "testmap", nullptr},
        {"other door name", [](Snapshot& s) { s.doors[0].name = "other"; }, "testmap", "Invalid saved door"},
        {"door without id", [](Snapshot& s) { s.doors[0].id.reset(); }, "testmap", "Invalid saved door"},
        {"old door without id", [](Snapshot& s) {
             s.doors[0].id.reset();
             s.shared.reset();
         }, "testmap", nullptr},
        {"trigger cooldown", [](Snapshot& s) { s.triggers[0].cooldown = -0.1f; }, "testmap", "Invalid saved trigger"},
        {"trigger id", [](Snapshot& s) { s.triggers[0].id = 7; }, "testmap", "Invalid saved trigger"},
        {"controller state", [](Snapshot& s) { s.levels["testmap"] = json::Value(json::Object{}); }, "testmap",
         "Saved level state does not match this visit"},
        {"other definitions", [](Snapshot& s) { s.shared->signature = "x"; }, "testmap",
         "Saved entity/event definitions do not match this visit"},
    };
    for (const Case& c : cases) {
        Snapshot s = good;
        c.change(s);
        World world = fresh_world(c.map);
        const Result<void> r = restore_interactions(world, s);
        if (c.error) {
            ASSERT_FALSE(r) << c.name;
            EXPECT_EQ(r.error().full(), c.error) << c.name;
        } else {
            EXPECT_TRUE(r) << c.name << ": " << r.error().full();
        }
    }
}

}  // namespace
}  // namespace orr::interaction

namespace orr::interaction {
namespace {

// The world with one rule for its trigger (entity 2) and two puzzle variables.
World world_with_rules() {
    World world = fresh_world();
    event::EventRule rule{"trigger/2", event::EntityEvent{2, event::EventKind::Touch},
                          event::Condition{event::AlwaysCondition{}},
                          false, 0.0, {}};
    event::PuzzleState puzzle{{"story.theatre_finished", event::FlagValue{false}},
                              {"gym.lever_uses", event::CountValue{0}}};
    Result<event::WorldEvents> built = event::build_world_events(world.events.catalog(), {rule}, puzzle, {});
    EXPECT_TRUE(built) << built.error().full();
    world.events = std::move(*built);
    return world;
}

TEST(OlderStates, RuntimeConversions) {
    World world = world_with_rules();
    ASSERT_TRUE(mark_used(world, "trigger/2"));
    EXPECT_EQ(world.events.state().usage.at("trigger/2").count, 1u);
    ASSERT_TRUE(mark_used(world, "trigger/99"));
    EXPECT_FALSE(world.events.state().usage.contains("trigger/99"));
    ASSERT_TRUE(set_flag_fact(world, "story.theatre_finished", true));
    ASSERT_TRUE(set_count_fact(world, "gym.lever_uses", 1));
    // A name declared with the other kind, or not at all, changes nothing.
    ASSERT_TRUE(set_count_fact(world, "story.theatre_finished", 5));
    ASSERT_TRUE(set_flag_fact(world, "nosuch", true));
    EXPECT_EQ(world.events.state().facts.at("story.theatre_finished"), event::PuzzleValue(event::FlagValue{true}));
    EXPECT_EQ(world.events.state().facts.at("gym.lever_uses"), event::PuzzleValue(event::CountValue{1}));
    EXPECT_FALSE(world.events.state().facts.contains("nosuch"));

    world.triggers[0].fired = true;
    world.triggers[0].reported = true;
    world.triggers[0].cooldown = 2.0f;
    ASSERT_TRUE(regate_trigger(world, 0));
    EXPECT_FALSE(world.triggers[0].fired);
    EXPECT_FALSE(world.triggers[0].reported);
    EXPECT_EQ(world.triggers[0].cooldown, 0.0f);
    EXPECT_EQ(world.events.state().usage.at("trigger/2"), event::Activations{});
    EXPECT_FALSE(regate_trigger(world, 7));
}

TEST(OlderStates, UsageFromFiredTriggersWithoutSharedState) {
    World saved_world = world_with_rules();
    saved_world.triggers[0].fired = true;
    Snapshot old = snapshot_world(saved_world);
    old.shared.reset();
    for (DoorSave& d : old.doors) d.id.reset();
    for (TriggerSave& t : old.triggers) t.id.reset();
    World world = world_with_rules();
    ASSERT_TRUE(restore_interactions(world, old));
    EXPECT_EQ(world.events.state().usage.at("trigger/2").count, 1u);
}

TEST(OlderStates, Predicates) {
    auto version = [](json::Value v) {
        json::Object o;
        o.insert("version", std::move(v));
        return json::Value(std::move(o));
    };
    EXPECT_TRUE(potears2_state_outdated(version(json::Value(std::uint64_t{2}))));
    EXPECT_FALSE(potears2_state_outdated(version(json::Value(std::uint64_t{3}))));
    EXPECT_FALSE(potears2_state_outdated(version(json::Value("1"))));
    EXPECT_FALSE(potears2_state_outdated(version(json::Value(1.0))));
    EXPECT_FALSE(potears2_state_outdated(json::Value(std::uint64_t{1})));
    EXPECT_TRUE(is_pool_replay_thread("Tears1_End_Cinematic"));
    EXPECT_TRUE(is_pool_replay_thread("Turtle_Encounter2"));
    EXPECT_FALSE(is_pool_replay_thread("Turtle_Encounter1"));
    EXPECT_FALSE(is_pool_replay_thread("tears1_boulder1"));
}

}  // namespace
}  // namespace orr::interaction
