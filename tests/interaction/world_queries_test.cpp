#include "interaction/world_queries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/rotation.hpp"
#include "character/stats.hpp"
#include "event/world_events.hpp"
#include "interaction/interaction_pass.hpp"
#include "interaction/trigger_volumes.hpp"
#include "test_controller.hpp"
#include "world_maps.hpp"

namespace orr::interaction {
namespace {

class Boxes : public test::TestController<Boxes> {
public:
    std::vector<WorldSolid> npc_list() const override {
        return {{8'100'050, Vec3(1.0f), Vec3(2.0f)}, {7'000'000, Vec3(3.0f), Vec3(4.0f)}};
    }
    std::vector<ModelPlacement> world_entities() const override { return {{1, Transform{}}}; }
    bool touches_contact(Vec3 feet) const override { return feet.x > 1000.0f; }
};

ControllerEntry boxes(std::optional<std::uint64_t> id_base) {
    ControllerEntry e;
    e.map = "m";
    e.id_base = id_base;
    e.controller = std::make_unique<Boxes>();
    return e;
}

std::vector<MapEntity> doors_and_volumes() {
    return {{{"classname", "worldspawn"}},
            {{"classname", "func_rotatingdoor"}, {"model", "*1"}, {"origin", "10 20 30"}},
            {{"classname", "trigger_multiple"}, {"model", "*2"}, {"thread", "t"}},
            {{"classname", "trigger_hurt"}, {"model", "*3"}, {"origin", "500 0 0"}}};
}

TEST(ModelTransforms, DoorsInUseThenTheControllersOwn) {
    World world = build(doors_and_volumes());
    world.doors[0].angle = 90.0f;
    world.controllers.push_back(boxes(std::nullopt));
    const std::vector<ModelPlacement> placed = collect_model_transforms(world);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].model, 1u);
    EXPECT_EQ(placed[0].transform.translation, Vec3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(placed[0].transform.rotation, quat_from_euler_degrees(Vec3(0.0f, 0.0f, 90.0f)));
    EXPECT_EQ(placed[1], (ModelPlacement{1, Transform{}}));
    // A door whose event entity is disabled, or that a level took over, is not listed.
    ASSERT_TRUE(event::set_entity_enabled(world.events, 1, false).has_value());
    EXPECT_EQ(collect_model_transforms(world).size(), 1u);
    ASSERT_TRUE(event::set_entity_enabled(world.events, 1, true).has_value());
    world.doors[0].enabled = false;
    EXPECT_EQ(collect_model_transforms(world).size(), 1u);
}

TEST(WorldSolids, ControllerBoxesKeepToTheirBlock) {
    World world = build(doors_and_volumes());
    world.controllers.push_back(boxes(8'100'000));
    std::vector<WorldSolid> solids;
    collect_world_solids(world, solids);
    EXPECT_EQ(solids, (std::vector<WorldSolid>{{8'100'050, Vec3(1.0f), Vec3(2.0f)}}));
    world.controllers.clear();
    world.controllers.push_back(boxes(std::nullopt));
    solids.clear();
    collect_world_solids(world, solids);
    EXPECT_EQ(solids.size(), 2u);
}

TEST(PlayerContact, LevelContactsAndEnabledHazards) {
    World world = build(doors_and_volumes());
    // The hurt volume's box is -8..8, -8..24, 0..64 around x = 500 (no brushes: a box model has no pieces).
    EXPECT_FALSE(find_player_contact(world, Vec3(0.0f)));
    world.controllers.push_back(boxes(std::nullopt));
    EXPECT_TRUE(find_player_contact(world, Vec3(2000.0f, 0.0f, 0.0f)));
}

TEST(ThreadTriggers, FirstEntryNamingAThreadVolumeOfThatThread) {
    World world = build(doors_and_volumes());
    const std::vector<std::pair<std::uint64_t, int>> entries{
        {TRIGGER_ID_BASE + 9, 0}, {TRIGGER_ID_BASE + 1, 1}, {TRIGGER_ID_BASE + 0, 2}, {TRIGGER_ID_BASE + 0, 3}};
    const auto* found = find_thread_trigger(std::span<const std::pair<std::uint64_t, int>>(entries), world, "t");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->second, 2);
    EXPECT_EQ(find_thread_trigger(std::span<const std::pair<std::uint64_t, int>>(entries), world, "T"), nullptr);
}

TEST(AreaGates, OnlyALevelChangeToThePoolWithoutASchool) {
    World world = build({{{"classname", "trigger_changelevel"}, {"model", "*1"}, {"map", "potears1$x"}},
                         {{"classname", "trigger_changelevel"}, {"model", "*2"}, {"map", "potears2"}},
                         {{"classname", "trigger_multiple"}, {"model", "*3"}, {"thread", "potears1"}}});
    ASSERT_EQ(world.triggers.size(), 3u);
    EXPECT_TRUE(area_gates_trigger(world, world.triggers[0]));
    EXPECT_FALSE(area_gates_trigger(world, world.triggers[1]));
    EXPECT_FALSE(area_gates_trigger(world, world.triggers[2]));
}

// One frame of single play in the session's order calls each per-frame slot once
// and never the co-op ones.
class Recording : public test::TestController<Recording> {
public:
    explicit Recording(std::vector<int>* calls) : calls_(calls) {}
    Result<void> update(float, const BspMap&, const CollisionWorld&, CoopPlayers&, const ControllerContext&) override {
        calls_->push_back(53);
        return {};
    }
    Result<void> step_machinery(float, const BspMap&, const CollisionWorld&, Player&,
                                std::span<const ModelShape>) override {
        calls_->push_back(49);
        return {};
    }
    Result<void> step_timers(float, const BspMap&, const CollisionWorld&, CoopPlayers&,
                             const ControllerContext&) override {
        calls_->push_back(50);
        return {};
    }
    void coop_tick(CoopPlayers&) override { calls_->push_back(51); }
    InteractionOutcome tick_outcome() override {
        calls_->push_back(52);
        return {};
    }
    InteractionOutcome interaction_outcome(const CollisionWorld&, Player&, Vec3, bool) override {
        calls_->push_back(43);
        return {};
    }
    void on_player_stats(Stats&, Player&) override { calls_->push_back(18); }
    std::optional<std::string> pending_fog_name() override {
        calls_->push_back(39);
        return std::nullopt;
    }

private:
    std::vector<int>* calls_;
};

TEST(CallMatrix, ASinglePlayFrameRunsTheMachineryStepOnceAndNoCoopStep) {
    World world = build(doors_and_volumes());
    std::vector<int> calls;
    ControllerEntry entry;
    entry.map = "m";
    entry.controller = std::make_unique<Recording>(&calls);
    world.controllers.push_back(std::move(entry));
    const BspMap map = map_with(doors_and_volumes());
    CollisionWorld collision;
    Player player;
    Stats stats;
    // The session's walking frame: interactions, movers, controllers' stats, trigger volumes.
    ASSERT_TRUE(update_world_interactions(world, 0.05f, map, collision, player, Vec3(1, 0, 0), false).has_value());
    ASSERT_TRUE(update_movers(world, 0.05f, map, collision, player).has_value());
    dispatch_controllers(world, stats, player);
    update_trigger_volumes(world, 0.05f, player.feet, player.feet);
    EXPECT_EQ(calls, (std::vector<int>{52, 43, 49, 39, 18}));
}

}  // namespace
}  // namespace orr::interaction
