#include "interaction/world.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "interaction/level_entrance.hpp"
#include "interaction/step_outcome.hpp"
#include "world_maps.hpp"

namespace orr::interaction {
namespace {


TEST(InlineModelIndex, OnlyInlineModelsOtherThanTheWorldWithinTheCount) {
    const struct {
        std::string model;
        std::optional<std::uint32_t> want;
    } cases[] = {
        {"*1", 1u}, {"*+3", 3u}, {"*0", std::nullopt}, {"*", std::nullopt}, {"*x", std::nullopt},
        {"*4", std::nullopt}, {"*99999999999999999999", std::nullopt}, {"models/a.tik", std::nullopt},
        {"*-1", std::nullopt}, {"*1 ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(inline_model_index({{"model", c.model}}, 4), c.want) << c.model;
    EXPECT_EQ(inline_model_index({}, 4), std::nullopt);
}

TEST(ParseLevelEntrance, MapAndOptionalStartSpot) {
    const struct {
        std::string text;
        std::optional<LevelChange> want;
    } cases[] = {
        {"qlair", LevelChange{"qlair", std::nullopt}},
        {"qlair$qlair_start1", LevelChange{"qlair", "qlair_start1"}},
        {"fortress1$fortress1_start2", LevelChange{"fortress1", "fortress1_start2"}},
        {"qlair$", std::nullopt},
        {"$x", std::nullopt},
        {"wforest-return", std::nullopt},
        {"a$b$c", std::nullopt},
        {"a b", std::nullopt},
        {"", std::nullopt},
        {"../x", std::nullopt},
        {"map$st-art", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_level_entrance(c.text), c.want) << c.text;
}

TEST(BuildWorld, DoorFieldsFollowTheirKeys) {
    const struct {
        std::string what;
        MapEntity extra;
        float time;
        bool locked;
    } cases[] = {
        {"defaults", {}, 1.0f, false},
        {"time 0 is the shortest swing", {{"time", "0"}}, 0.1f, false},
        {"time 100 is the longest swing", {{"time", "100"}}, 20.0f, false},
        {"time 2.5", {{"time", "2.5"}}, 2.5f, false},
        {"unparsable time", {{"time", "fast"}}, 1.0f, false},
        {"infinite time", {{"time", "inf"}}, 1.0f, false},
        {"locked flag", {{"spawnflags", "4096"}}, 1.0f, true},
        {"another flag", {{"spawnflags", "2048"}}, 1.0f, false},
        {"flags with the lock among others", {{"spawnflags", "4097.9"}}, 1.0f, true},
        {"huge flags saturate", {{"spawnflags", "1e30"}}, 1.0f, true},
        {"negative flags", {{"spawnflags", "-4096"}}, 1.0f, true},
        {"nan flags", {{"spawnflags", "nan"}}, 1.0f, false},
    };
    for (const auto& c : cases) {
        MapEntity door{{"classname", "func_rotatingdoor"}, {"model", "*2"}, {"origin", "100 0 16"}};
        door.insert(c.extra.begin(), c.extra.end());
        World world = build({{{"classname", "worldspawn"}}, door});
        ASSERT_EQ(world.doors.size(), 1u) << c.what;
        const WorldDoor& d = world.doors[0];
        EXPECT_EQ(d.time, c.time) << c.what;
        EXPECT_EQ(d.locked, c.locked) << c.what;
        EXPECT_EQ(d.entity, 1u) << c.what;
        EXPECT_EQ(d.model, 2u) << c.what;
        EXPECT_EQ(d.origin, Vec3(100.0f, 0.0f, 16.0f)) << c.what;
        EXPECT_EQ(d.centre, Vec3(100.0f, 8.0f, 48.0f)) << c.what;
        EXPECT_EQ(d.angle, 0.0f);
        EXPECT_EQ(d.target, 0.0f);
        EXPECT_EQ(d.sign, 1.0f);
        EXPECT_TRUE(d.enabled);
    }
}

TEST(BuildWorld, DoorNameSoundAndMalformedOrigin) {
    World world = build({{{"classname", "func_rotatingdoor"}, {"model", "*1"}, {"targetname", "gate"},
                          {"sound_move", "sound/door.wav"}, {"origin", "1 2"}},
                         {{"classname", "func_rotatingdoor"}, {"model", "*3"}}});
    ASSERT_EQ(world.doors.size(), 2u);
    EXPECT_EQ(world.doors[0].name, "gate");
    EXPECT_EQ(world.doors[0].sound_move, std::optional<std::string>("sound/door.wav"));
    EXPECT_EQ(world.doors[0].origin, Vec3(0.0f));
    EXPECT_EQ(world.doors[1].name, "");
    EXPECT_EQ(world.doors[1].sound_move, std::nullopt);
}

struct TriggerCase {
    std::string what;
    std::vector<MapEntity> others;  // after the trigger
    MapEntity trigger;
    std::optional<TriggerKind> kind;  // none: left out
};

TEST(BuildWorld, TriggerKindsAndWhatLeavesThemOut) {
    auto t = [](std::string classname, MapEntity keys) {
        keys.emplace("classname", std::move(classname));
        keys.emplace("model", "*1");
        return keys;
    };
    const MapEntity dest{{"classname", "func_teleportdest"}, {"targetname", "spot"}, {"origin", "10 20 30"},
                         {"angle", "90"}};
    const TriggerCase cases[] = {
        {"hurt default", {}, t("trigger_hurt", {}), Hurt{10.0f}},
        {"hurt negative", {}, t("trigger_hurt", {{"damage", "-5"}}), Hurt{0.0f}},
        {"hurt capped", {}, t("trigger_hurt", {{"damage", "99999"}}), Hurt{10000.0f}},
        {"hurt setdamage wins", {}, t("trigger_hurt", {{"damage", "3"}, {"setdamage", "25"}}), Hurt{25.0f}},
        {"hurt bad setdamage", {}, t("trigger_hurt", {{"damage", "3"}, {"setdamage", "x"}}), Hurt{3.0f}},
        {"hurt infinite damage", {}, t("trigger_hurt", {{"damage", "inf"}}), Hurt{10.0f}},
        {"fall", {}, t("trigger_fall", {}), Fall{}},
        {"multiple with thread", {}, t("trigger_multiple", {{"thread", "open_gate"}}), Thread{"open_gate"}},
        {"multiple empty thread", {}, t("trigger_multiple", {{"thread", ""}}), Thread{""}},
        {"once with target only", {}, t("trigger_once", {{"target", "relay"}}), Thread{""}},
        {"multiple with nothing", {}, t("trigger_multiple", {}), std::nullopt},
        {"teleport", {dest}, t("trigger_teleport", {{"target", "spot"}}),
         TeleportTo{Vec3(10.0f, 20.0f, 30.0f), 1.5707963f}},
        {"teleport without angle", {{{"classname", "func_teleportdest"}, {"targetname", "spot"}, {"origin", "1 2 3"}}},
         t("trigger_teleport", {{"target", "spot"}}), TeleportTo{Vec3(1.0f, 2.0f, 3.0f), 0.0f}},
        {"teleport skips a destination without origin",
         {{{"classname", "func_teleportdest"}, {"targetname", "spot"}}, dest},
         t("trigger_teleport", {{"target", "spot"}}), TeleportTo{Vec3(10.0f, 20.0f, 30.0f), 1.5707963f}},
        {"teleport to a destination without origin",
         {{{"classname", "func_teleportdest"}, {"targetname", "spot"}}}, t("trigger_teleport", {{"target", "spot"}}),
         std::nullopt},
        {"teleport to another class", {{{"classname", "info_notnull"}, {"targetname", "spot"}, {"origin", "1 2 3"}}},
         t("trigger_teleport", {{"target", "spot"}}), std::nullopt},
        {"teleport without target", {dest}, t("trigger_teleport", {}), std::nullopt},
        {"cat message", {}, t("trigger_catmessage", {{"target", "cat_hint"}}), CatMessage{"cat_hint"}},
        {"cat message without target", {}, t("trigger_catmessage", {}), std::nullopt},
        {"change level", {}, t("trigger_changelevel", {{"map", "fortress1$fortress1_start2"}}),
         ChangeLevel{"fortress1", "fortress1_start2"}},
        {"change level without entrance", {}, t("trigger_changelevel", {{"map", "demo2"}}),
         ChangeLevel{"demo2", std::nullopt}},
        {"change level two dollars", {}, t("trigger_changelevel", {{"map", "a$b$c"}}), std::nullopt},
        {"change level with space", {}, t("trigger_changelevel", {{"map", "a b"}}), std::nullopt},
        {"change level without map", {}, t("trigger_changelevel", {}), std::nullopt},
        {"other class", {}, t("trigger_push", {{"target", "x"}}), std::nullopt},
        {"no inline model", {}, {{"classname", "trigger_hurt"}, {"model", "*0"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<MapEntity> entities{c.trigger};
        entities.insert(entities.end(), c.others.begin(), c.others.end());
        World world = build(entities);
        if (!c.kind) {
            EXPECT_TRUE(world.triggers.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(world.triggers.size(), 1u) << c.what;
        EXPECT_EQ(world.triggers[0].kind, *c.kind) << c.what;
        EXPECT_EQ(world.triggers[0].kind.index(), c.kind->index()) << c.what;
    }
}

TEST(BuildWorld, TriggerVolumeFields) {
    World world = build({{{"classname", "trigger_once"}, {"model", "*3"}, {"origin", "0 100 -8"},
                          {"targetname", "t1"}, {"target", "relay"}, {"health", "30"}},
                         {{"classname", "trigger_multiple"}, {"model", "*2"}, {"thread", "a"}, {"health", "nan"}}});
    ASSERT_EQ(world.triggers.size(), 2u);
    const TriggerVolume& a = world.triggers[0];
    EXPECT_EQ(a.name, "t1");
    EXPECT_EQ(a.target, std::optional<std::string>("relay"));
    EXPECT_TRUE(a.once);
    EXPECT_EQ(a.health, 30.0f);
    EXPECT_EQ(a.entity, 0u);
    EXPECT_EQ(a.bounds.mins, Vec3(-8.0f, 92.0f, -8.0f));
    EXPECT_EQ(a.bounds.maxs, Vec3(8.0f, 124.0f, 56.0f));
    EXPECT_FALSE(a.inside || a.reported || a.fired);
    EXPECT_EQ(a.cooldown, 0.0f);
    const TriggerVolume& b = world.triggers[1];
    EXPECT_FALSE(b.once);
    EXPECT_EQ(b.health, 0.0f);
    EXPECT_EQ(b.target, std::nullopt);
    EXPECT_EQ(b.entity, 1u);
}

TEST(BuildWorld, StartsEmptyAndIndexesEveryEntity) {
    World world = build({{{"classname", "worldspawn"}},
                         {{"classname", "func_rotatingdoor"}, {"model", "*1"}, {"targetname", "d"}}});
    EXPECT_EQ(world.map, "");
    EXPECT_EQ(world.gym_lever, std::nullopt);
    EXPECT_EQ(world.used, 0u);
    EXPECT_EQ(world.touched, 0u);
    EXPECT_TRUE(world.pending_groups.empty());
    EXPECT_EQ(world.events.catalog().definitions.size(), 2u);
    // The door's two rules are the whole rule set.
    ASSERT_EQ(world.events.rules().size(), 2u);
    EXPECT_EQ(world.events.rules()[0].key, "door/1");
    EXPECT_EQ(world.events.rules()[1].key, "use/1");
}

TEST(BuildWorld, BadModelTableIsAnErrorNotAWorld) {
    BspMap map = map_with({{{"classname", "func_rotatingdoor"}, {"model", "*1"}}});
    map.models[1].first_brush = 5;
    map.models[1].brush_end = 9;  // no brushes in the map
    EXPECT_FALSE(build_world_from_entities(map).has_value());
}

TEST(IndexMapEntities, NamesOnceEachInEntityOrder) {
    const std::vector<MapEntity> entities{
        {{"classname", "func_door"}, {"targetname", "x"}, {"spawntargetname", "x"}, {"model", "*1"}},
        {{"targetname", ""}, {"spawntargetname", "y"}},
        {{"targetname", "y"}, {"spawntargetname", "x"}},
    };
    const event::EntityCatalog c = index_map_entities(entities);
    ASSERT_EQ(c.definitions.size(), 3u);
    EXPECT_EQ(c.definitions[0].names, std::vector<std::string>{"x"});
    EXPECT_EQ(c.definitions[0].class_name, "func_door");
    EXPECT_EQ(c.definitions[0].model, "*1");
    EXPECT_EQ(c.definitions[1].names, std::vector<std::string>{"y"});
    EXPECT_EQ(c.definitions[1].class_name, "");
    EXPECT_EQ(c.definitions[2].names, (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(c.names.at("x"), (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(c.names.at("y"), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(c.names.count(""), 0u);
    for (std::uint64_t i = 0; i < 3; ++i) EXPECT_EQ(c.definitions[i].id, i);
}

TEST(MergeStepOutcome, AppendsListsInOrderAndSums) {
    StepOutcome into;
    into.sounds = {{"a", Vec3(1.0f)}, {"b", Vec3(2.0f)}};
    into.named_sounds = {"n1"};
    into.first = glm::vec4(1.0f, 2.0f, 3.0f, 4.0f);
    into.pair = glm::vec2(0.5f, 1.0f);
    into.amount = 2.0f;
    StepOutcome from;
    from.sounds = {{"c", Vec3(3.0f)}, {"d", Vec3(4.0f)}, {"e", Vec3(5.0f)}};
    from.named_sounds = {"n2"};
    from.placed_sounds = {{"p", Vec3(6.0f)}};
    from.entries = {{"spark", Vec3(7.0f)}};
    from.first = glm::vec4(10.0f, 20.0f, 30.0f, 40.0f);
    from.third = glm::vec4(1.0f);
    from.pair = glm::vec2(1.0f, -1.0f);
    from.amount = 0.25f;
    merge_step_outcome(into, std::move(from));
    std::vector<std::string> paths;
    for (const auto& s : into.sounds) paths.push_back(s.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(into.named_sounds, (std::vector<std::string_view>{"n1", "n2"}));
    EXPECT_EQ(into.placed_sounds.size(), 1u);
    EXPECT_EQ(into.entries.size(), 1u);
    EXPECT_EQ(into.first, glm::vec4(11.0f, 22.0f, 33.0f, 44.0f));
    EXPECT_EQ(into.second, glm::vec4(0.0f));
    EXPECT_EQ(into.third, glm::vec4(1.0f));
    EXPECT_EQ(into.pair, glm::vec2(1.5f, 0.0f));
    EXPECT_EQ(into.amount, 2.25f);

    const StepOutcome before = into;
    merge_step_outcome(into, StepOutcome{});
    EXPECT_EQ(into, before);
}

}  // namespace
}  // namespace orr::interaction
