// The registry entries that tell the forest's return visit from its first
// one, and the entity and NPC filters of the Jabberwock's lair and the grounds.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "campaign/campaign_table.hpp"
#include "level/level_registry.hpp"

namespace orr {
namespace {

const LevelModule& module_named(std::string_view map) {
    for (const LevelModule& module : LEVEL_MODULES) {
        if (module.map == map) return module;
    }
    ADD_FAILURE() << map;
    return LEVEL_MODULES[0];
}

TEST(RegistryEntries, TheReturnVisitHasItsOwnModule) {
    struct Case {
        std::string_view module;
        std::string_view map;
        std::optional<std::string_view> entrance;
        bool matches;
    };
    const Case cases[] = {
        {"wforest-return", "wforest", "wforest_start2", true},
        {"wforest-return", "wforest", std::nullopt, false},
        {"wforest-return", "wforest", "wforest_start3", false},
        {"wforest-return", "jlair2", "wforest_start2", false},
        {"wforest", "wforest", std::nullopt, true},
        {"wforest", "wforest", "wforest_start3", true},
        {"wforest", "wforest", "wforest_start2", false},
        // No return row for these maps: any entrance is their visit.
        {"jlair2", "jlair2", std::nullopt, true},
        {"jlair2", "jlair2", "wforest_start2", true},
        {"grounds1", "grounds1", "somewhere", true},
        {"grounds1", "jlair2", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(module_named(c.module).matches(c.map, c.entrance), c.matches)
            << c.module << " " << c.map << " " << c.entrance.value_or("-");
    }
    EXPECT_TRUE(is_return_entry("wforest", "wforest_start2"));
    EXPECT_TRUE(is_return_entry("skool1", "skool1_start2"));
    EXPECT_FALSE(is_return_entry("jlair2", "wforest_start2"));
    EXPECT_FALSE(is_return_entry("wforest", std::nullopt));
}

TEST(RegistryEntries, GroundsClaimTheirBrushModelDoorsAndObjects) {
    struct Case {
        const char* classname;
        const char* model;
        bool claimed;
    };
    const Case cases[] = {
        {"func_door", "*3", true},       {"script_object", "*12", true}, {"func_door", "models/door.tik", false},
        {"func_door", "", false},        {"func_rotating", "*3", false}, {"script_object", nullptr, false},
    };
    for (const Case& c : cases) {
        MapEntity entity{{"classname", c.classname}};
        if (c.model) entity.emplace("model", c.model);
        EXPECT_EQ(module_named("grounds1").claims_door("grounds1", entity), c.claimed)
            << c.classname << " " << (c.model ? c.model : "(none)");
        EXPECT_FALSE(module_named("jlair2").claims_door("jlair2", entity));
    }
}

TEST(RegistryEntries, NpcFiltersOfTheLairAndTheGrounds) {
    struct Case {
        std::string_view kind;
        std::string_view spawn;
        bool lair;
        bool grounds;
    };
    const Case cases[] = {
        {"npc", "c_gryphon", true, true},         {"npc", "c_jabberwock", true, true},
        {"npc", "altar_eyestaff_eye", true, false}, {"cat", "cheshire", false, true},
        {"gnome", "gnome1", false, true},           {"dead_guard", "guard", false, true},
        {"npc", "cardguard_diamond", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(module_named("jlair2").claims_npc(c.kind, c.spawn), c.lair) << c.spawn;
        EXPECT_EQ(module_named("grounds1").claims_npc(c.kind, c.spawn), c.grounds) << c.kind << " " << c.spawn;
        EXPECT_FALSE(module_named("wforest").claims_npc(c.kind, c.spawn));
    }
}

}  // namespace
}  // namespace orr
