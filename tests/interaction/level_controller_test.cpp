#include "interaction/level_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/stats.hpp"
#include "interaction/world.hpp"
#include "test_controller.hpp"

namespace orr::interaction {
namespace {

// Answers only what the interface requires.
class Plain : public test::TestController<Plain> {};

// Answers with its own tag, so a test sees which controller spoke.
class Tagged : public test::TestController<Tagged> {
public:
    Tagged(std::string tag, std::vector<std::string>* log) : tag_(std::move(tag)), log_(log) {}

    event::PuzzleState progress_facts() const override {
        return {{"x.shared", event::FlagValue{tag_ == "b"}}, {"x." + tag_, event::CountValue{1}}};
    }
    std::vector<std::string> flagged_npc_names() const override { return {tag_ + "1", tag_ + "2"}; }
    std::optional<std::string> objective_text() const override {
        if (tag_ == "a") return std::nullopt;
        return tag_;
    }
    bool is_busy() const override { return tag_ == "b"; }
    bool allows_cheshire() const override { return tag_ != "b"; }
    bool owns_target_entity(std::uint64_t) const override { return tag_ == "b"; }
    Pose adjust_spawn(Pose spawn) const override {
        spawn.position.x = spawn.position.x * 2.0f + (tag_ == "a" ? 1.0f : 10.0f);
        return spawn;
    }
    Result<void> step_machinery(float, const BspMap&, const CollisionWorld&, Player&,
                                std::span<const ModelShape>) override {
        log_->push_back(tag_ + " machinery");
        if (tag_ == "a") return Error("a failed");
        return {};
    }
    std::optional<Error> legacy_fixup(json::Value&) override {
        log_->push_back(tag_ + " fixup");
        if (tag_ == "b") return Error("b refused");
        return std::nullopt;
    }
    InteractionOutcome interaction_outcome(const CollisionWorld&, Player&, Vec3, bool use) override {
        InteractionOutcome outcome;
        outcome.dialogues = {tag_};
        outcome.message = tag_;
        outcome.damage = use ? 1.0f : 0.0f;
        return outcome;
    }
    void on_player_stats(Stats&, Player&) override { log_->push_back(tag_ + " stats"); }
    std::optional<bool> door_locked(std::uint64_t door) const override {
        if (tag_ == "a" && door == 5) return true;
        if (tag_ == "b") return false;
        return std::nullopt;
    }
    std::optional<std::pair<std::uint32_t, float>> override_for_key(std::string_view key) const override {
        if (key == "m:1") return std::pair<std::uint32_t, float>{tag_ == "a" ? 11u : 22u, 1.5f};
        return std::nullopt;
    }

private:
    std::string tag_;
    std::vector<std::string>* log_;
};

World blank_world() { return std::move(build_world_from_entities(BspMap{}).value()); }

ControllerEntry entry(std::unique_ptr<LevelController> controller, std::optional<std::uint64_t> id_base) {
    ControllerEntry e;
    e.map = "x";
    e.id_base = id_base;
    e.controller = std::move(controller);
    return e;
}

TEST(LevelController, EverySlotsDefault) {
    Plain c;
    const Plain& k = c;
    Player body;
    CollisionWorld collision;
    BspMap map;
    CoopPlayers players;
    MoveInput input;
    json::Value saved;
    EXPECT_EQ(k.type_id(), std::type_index(typeid(Plain)));
    EXPECT_TRUE(k.progress_facts().empty());
    EXPECT_TRUE(k.marked_npc_ids().empty());
    EXPECT_TRUE(k.extra_facts().empty());
    EXPECT_FALSE(k.trigger_condition(TriggerView{}));
    EXPECT_FALSE(k.knows_condition("x"));
    EXPECT_FALSE(k.condition_met("x"));
    EXPECT_FALSE(c.on_level_change("m", std::nullopt));
    EXPECT_FALSE(c.adjust_arrival(Vec3(1.0f)));
    EXPECT_FALSE(k.sky_camera());
    EXPECT_TRUE(k.render_lists().first.empty());
    EXPECT_TRUE(k.render_lists().second.empty());
    EXPECT_FALSE(k.scene_light());
    EXPECT_TRUE(k.owned_trigger_ids({}).empty());
    EXPECT_TRUE(k.extra_rules(map, {}, {}, {}).empty());
    EXPECT_FALSE(c.on_trigger(event::TriggerEffect{1}));
    EXPECT_FALSE(c.on_thread("t"));
    EXPECT_EQ(c.on_cinematic("c"), InteractionOutcome{});
    Stats stats;
    c.on_player_stats(stats, body);
    input.jump = true;
    c.on_player_state(input);
    EXPECT_TRUE(input.jump);
    EXPECT_FALSE(k.override_for_key("m:1"));
    EXPECT_TRUE(k.flagged_npc_names().empty());
    EXPECT_FALSE(k.hides_player());
    EXPECT_FALSE(k.disarms_player());
    EXPECT_FALSE(k.restricts_player());
    EXPECT_EQ(k.camera_shake(), Vec3(0.0f));
    EXPECT_FALSE(k.door_locked(3));
    EXPECT_FALSE(k.wants_checkpoint());
    c.clear_checkpoint_request();
    EXPECT_FALSE(k.campaign_finished());
    EXPECT_FALSE(k.fog_distance());
    EXPECT_FALSE(k.music_mood());
    c.receive_npc_targets({});
    c.receive_npc_summary({});
    EXPECT_FALSE(k.full_time_step());
    c.on_used_restored({});
    EXPECT_FALSE(k.fog());
    EXPECT_FALSE(c.pending_fog_name());
    EXPECT_TRUE(k.extra_effect_items().empty());
    EXPECT_EQ(c.interaction_outcome(collision, body, Vec3(1.0f, 0.0f, 0.0f), true), InteractionOutcome{});
    c.on_enter("m", std::nullopt);
    EXPECT_FALSE(k.use_prompt(collision, Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(k.id_usable(1));
    EXPECT_FALSE(k.use_target(collision, Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(c.use_action(UseRequest{}));
    EXPECT_TRUE(c.step_machinery(0.1f, map, collision, body, {}).has_value());
    EXPECT_TRUE(c.step_timers(0.1f, map, collision, players, {}).has_value());
    c.coop_tick(players);
    EXPECT_EQ(c.tick_outcome(), InteractionOutcome{});
    auto paired = c.coop_step(0.1f, players);
    ASSERT_TRUE(paired.has_value());
    EXPECT_FALSE(paired.value());
    c.on_player_released(0);
    c.set_facts_player(1);
    EXPECT_FALSE(k.accepts_coop_trigger("t"));
    EXPECT_FALSE(k.accepts_coop_number(2));
    EXPECT_FALSE(k.holds_partner(0));
    EXPECT_FALSE(k.scene_owner());
    EXPECT_FALSE(k.scene_running());
    c.release_player(0, input);
    EXPECT_FALSE(k.holds_player(0));
    EXPECT_FALSE(k.holds_player_in_tick(0));
    EXPECT_EQ(c.coop_interaction_outcome(0, collision, body, Vec3(1.0f, 0.0f, 0.0f), true), InteractionOutcome{});
    c.set_scene_owner(0, Pose{});
    EXPECT_FALSE(k.spawn_spot(0));
    EXPECT_FALSE(k.allow_group_teleport("t", {}));
    EXPECT_FALSE(k.allow_class_teleport("t", {}));
    EXPECT_FALSE(k.touches_contact(Vec3(0.0f)));
    EXPECT_FALSE(k.trigger_placement("t", Vec3(0.0f)));
    EXPECT_TRUE(k.world_entities().empty());
    EXPECT_TRUE(k.collision_shapes().empty());
    EXPECT_TRUE(k.collision_shapes_b().empty());
    EXPECT_TRUE(k.collision_shapes_c().empty());
    EXPECT_TRUE(k.collision_handles().empty());
    EXPECT_TRUE(k.allows_cheshire());
    EXPECT_FALSE(k.is_busy());
    EXPECT_FALSE(k.holds_control());
    EXPECT_FALSE(k.cinematic_thread());
    EXPECT_FALSE(k.scene_camera(body));
    EXPECT_FALSE(k.camera_fov(1.5f));
    EXPECT_FALSE(k.screen_fade());
    EXPECT_FALSE(k.objective_text());
    EXPECT_EQ(k.adjust_spawn(Pose{Vec3(1.0f, 2.0f, 3.0f), 0.5f}), (Pose{Vec3(1.0f, 2.0f, 3.0f), 0.5f}));
    EXPECT_TRUE(k.npc_list().empty());
    EXPECT_TRUE(k.owns_live_entity(7));
    EXPECT_FALSE(k.owns_target_entity(7));
    EXPECT_FALSE(c.entity_by_id(EntityHit{}));
    c.on_entity_hit(7);
    EXPECT_EQ(c.frame_effects(StepContext{}), StepOutcome{});
    EXPECT_EQ(c.scene_effects(0.1f, body, map), StepOutcome{});
    std::vector<NpcTarget> offered;
    c.visit_targets(offered);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(c.player_effects(0.1f, players), StepOutcome{});
    EXPECT_TRUE(k.extra_list().empty());
    std::vector<PositionedSound> loops, cues;
    c.add_contacts(loops, cues);
    EXPECT_TRUE(loops.empty() && cues.empty());
    EXPECT_TRUE(c.restore_state(saved).has_value());
    EXPECT_FALSE(c.legacy_fixup(saved));
    const World world = blank_world();
    EXPECT_EQ(k.upgrade_declaration(world), UpgradeDeclaration{});
    EXPECT_EQ(&k.as_any(), &k);
    EXPECT_EQ(&c.as_any_mut(), &c);
}

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        list.push_back(entry(std::make_unique<Tagged>("a", &log), std::nullopt));
        list.push_back(entry(std::make_unique<Tagged>("b", &log), 8'100'000));
    }
    std::vector<std::string> log;
    ControllerList list;
};

TEST_F(Dispatch, EveryConcatenatesAndMergesInControllerOrder) {
    EXPECT_EQ(collect_every(list, [](const LevelController& c) { return c.flagged_npc_names(); }),
              (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
    const event::PuzzleState facts = merge_every(list, [](const LevelController& c) { return c.progress_facts(); });
    // The later controller's value of the shared name stands.
    EXPECT_EQ(facts, (event::PuzzleState{{"x.a", event::CountValue{1}},
                                         {"x.b", event::CountValue{1}},
                                         {"x.shared", event::FlagValue{true}}}));
    Player body;
    CollisionWorld collision;
    const InteractionOutcome merged = merge_outcomes(list, [&](LevelController& c) {
        return c.interaction_outcome(collision, body, Vec3(1.0f, 0.0f, 0.0f), false);
    });
    EXPECT_EQ(merged.dialogues, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(merged.message, "b");
}

TEST_F(Dispatch, FirstAnswerAllAllowAndChain) {
    EXPECT_EQ(first_answer(list, [](const LevelController& c) { return c.objective_text(); }), "b");
    EXPECT_TRUE(first_answer(list, [](const LevelController& c) { return c.is_busy(); }));
    EXPECT_FALSE(all_allow(list, [](const LevelController& c) { return c.allows_cheshire(); }));
    EXPECT_TRUE(all_allow(ControllerList{}, [](const LevelController& c) { return c.allows_cheshire(); }));
    // a: 2x+1, then b: 2x+10.
    const Pose spawn = chain_each(list, Pose{Vec3(1.0f, 0.0f, 0.0f), 0.0f},
                                  [](const LevelController& c, Pose p) { return c.adjust_spawn(p); });
    EXPECT_EQ(spawn.position.x, 16.0f);
}

TEST_F(Dispatch, ByIdBlockAsksOnlyTheBlocksController) {
    auto ask = [&](std::uint64_t id) {
        return ask_by_id(list, id, false, [&](LevelController& c) { return c.owns_target_entity(id); });
    };
    EXPECT_TRUE(ask(8'100'050));   // in rchess1's block: b answers
    EXPECT_TRUE(ask(8'100'000));
    EXPECT_TRUE(ask(8'199'999));
    EXPECT_FALSE(ask(8'200'000));  // past the block: the default
    EXPECT_FALSE(ask(7'000'000));  // a has no block, so it never answers
}

TEST_F(Dispatch, EveryUntilErrorAndFirstError) {
    Player body;
    CollisionWorld collision;
    BspMap map;
    auto stepped = every_until_error(
        list, [&](LevelController& c) { return c.step_machinery(0.1f, map, collision, body, {}); });
    ASSERT_FALSE(stepped.has_value());
    EXPECT_EQ(stepped.error().message(), "a failed");
    json::Value saved;
    auto error = first_error(list, [&](LevelController& c) { return c.legacy_fixup(saved); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "b refused");
    EXPECT_EQ(log, (std::vector<std::string>{"a machinery", "a fixup", "b fixup"}));
}

TEST_F(Dispatch, NoControllersGiveTheDefaults) {
    ControllerList none;
    EXPECT_FALSE(first_answer(none, [](const LevelController& c) { return c.objective_text(); }));
    EXPECT_TRUE(collect_every(none, [](const LevelController& c) { return c.flagged_npc_names(); }).empty());
    EXPECT_FALSE(ask_by_id(none, 8'100'050, false, [](LevelController& c) { return c.owns_target_entity(1); }));
}

TEST_F(Dispatch, DowncastFindsTheControllerOfItsType) {
    EXPECT_EQ(find_controller<Tagged>(list), list[0].controller.get());
    EXPECT_EQ(find_controller<Plain>(list), nullptr);
}

TEST_F(Dispatch, DoorsTakeTheFirstDecisionAndALockedDoorSwingsShut) {
    World world = blank_world();
    world.controllers = std::move(list);
    WorldDoor half_open;
    half_open.entity = 5;
    half_open.angle = 45.0f;
    half_open.target = 90.0f;
    WorldDoor other = half_open;
    other.entity = 6;
    other.locked = true;
    world.doors = {half_open, other};
    Stats stats;
    Player body;
    dispatch_controllers(world, stats, body);
    EXPECT_TRUE(world.doors[0].locked);
    EXPECT_EQ(world.doors[0].target, 0.0f);
    EXPECT_EQ(world.doors[0].angle, 45.0f);
    // b decides "unlocked" for every door a leaves undecided; the swing stays.
    EXPECT_FALSE(world.doors[1].locked);
    EXPECT_EQ(world.doors[1].target, 90.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a stats", "b stats"}));
}

TEST_F(Dispatch, OverridesReplaceValueAndNumberFromTheFirstAnswer) {
    World world = blank_world();
    world.controllers = std::move(list);
    std::vector<KeyedEntry> entries{{"m:1", 3, 0.0f}, {"m:2", 4, 2.0f}};
    apply_level_controller_overrides(world, entries);
    EXPECT_EQ(entries[0].value, 11u);
    EXPECT_EQ(entries[0].number, 1.5f);
    EXPECT_EQ(entries[1].value, 4u);
    EXPECT_EQ(entries[1].number, 2.0f);
}

}  // namespace
}  // namespace orr::interaction
