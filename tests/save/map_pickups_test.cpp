// Map pickups from entities: difficulty filter, classnames, the fortress2
// spawner, origins, models, amounts and names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "save/map_pickups.hpp"

namespace orr::save {
namespace {

const std::vector<PickupTableEntry> TABLE{{"p_h1", 25.0f}, {"p_m1", 10.0f}, {"me1", 40.0f}};

MapEntity health(MapEntity extra = {}) {
    MapEntity e{{"classname", "item_health_small"}, {"origin", "1 2 3"}, {"model", "models/p_h1.tik"}};
    for (auto& [k, v] : extra) e.insert_or_assign(k, v);
    return e;
}

struct Want {
    std::uint8_t kind;
    std::uint8_t item;
    const char* model;
    float amount;
};

TEST(MapPickups, FromEntities) {
    struct Case {
        const char* name;
        MapEntity entity;
        const char* map;
        std::uint8_t difficulty;
        std::optional<Want> want;
    };
    const Case cases[] = {
        {"sanity", health(), "m", 1, Want{0, 0, "p_h1", 25.0f}},
        {"class in other case", health({{"classname", "ITEM_Health_big"}}), "m", 1, Want{0, 0, "p_h1", 25.0f}},
        {"will", health({{"classname", "item_mana_x"}, {"model", "p_m1"}}), "m", 1, Want{1, 0, "p_m1", 10.0f}},
        {"meta", health({{"classname", "item_metaessence_a"}, {"model", "me1"}}), "m", 1, Want{2, 0, "me1", 40.0f}},
        {"meta other spelling", health({{"classname", "item_metaessense-a"}, {"model", "me1"}}), "m", 1,
         Want{2, 0, "me1", 40.0f}},
        {"meta other spelling, underscore", health({{"classname", "item_metaessense_a"}, {"model", "me1"}}), "m", 1,
         std::nullopt},
        {"model not in table", health({{"model", "p_zz"}}), "m", 1, std::nullopt},
        {"toy not in table", health({{"classname", "item_weaponpickup_mallet"}, {"model", "p_zz"}}), "m", 1,
         Want{3, 2, "p_zz", 100.0f}},
        {"watch", health({{"classname", "item_weaponpickup_watch"}}), "m", 1, Want{3, 9, "p_h1", 100.0f}},
        {"dead time watch", health({{"classname", "item_weaponpickup_deadtimewatch"}}), "m", 1,
         Want{3, 9, "p_h1", 100.0f}},
        {"unknown toy", health({{"classname", "item_weaponpickup_spoon"}}), "m", 1, std::nullopt},
        {"rage box", health({{"classname", "item_RageBox"}}), "m", 1, Want{4, 0, "p_h1", 100.0f}},
        {"darkened", health({{"classname", "item_darkenedorrimond"}}), "m", 1, Want{4, 2, "p_h1", 100.0f}},
        {"darkened in skool1", health({{"classname", "item_darkenedorrimond"}}), "skool1", 1, std::nullopt},
        {"spawner", {{"classname", "func_spawn"}, {"targetname", "spawn_ragebox"}, {"modelname", "w_ragebox.tik"},
                     {"origin", "0 0 0"}}, "fortress2", 1, Want{4, 0, "w_ragebox", 100.0f}},
        {"spawner elsewhere", {{"classname", "func_spawn"}, {"targetname", "spawn_ragebox"},
                               {"modelname", "w_ragebox.tik"}, {"origin", "0 0 0"}}, "fortress1", 1, std::nullopt},
        {"spawner target case", {{"classname", "func_spawn"}, {"targetname", "Spawn_ragebox"},
                                 {"modelname", "w_ragebox.tik"}, {"origin", "0 0 0"}}, "fortress2", 1, std::nullopt},
        {"hard flag at hard", health({{"spawnflags", "1024"}}), "m", 2, std::nullopt},
        {"hard flag at nightmare", health({{"spawnflags", "1024"}}), "m", 3, std::nullopt},
        {"hard flag at easy", health({{"spawnflags", "1024"}}), "m", 0, Want{0, 0, "p_h1", 25.0f}},
        {"flag 64", health({{"spawnflags", "64"}}), "m", 0, std::nullopt},
        {"plus sign", health({{"spawnflags", "+512"}}), "m", 1, std::nullopt},
        {"letters are 0", health({{"spawnflags", "512x"}}), "m", 1, Want{0, 0, "p_h1", 25.0f}},
        {"negative is 0", health({{"spawnflags", "-512"}}), "m", 1, Want{0, 0, "p_h1", 25.0f}},
        {"overflow is 0", health({{"spawnflags", "4294967808"}}), "m", 1, Want{0, 0, "p_h1", 25.0f}},
        {"two numbers", health({{"origin", "1 2"}}), "m", 1, std::nullopt},
        {"four numbers", health({{"origin", "1 2 3 4"}}), "m", 1, std::nullopt},
        {"white space", health({{"origin", " 1\t2   3 "}}), "m", 1, Want{0, 0, "p_h1", 25.0f}},
        {"not finite", health({{"origin", "1e40 0 0"}}), "m", 1, std::nullopt},
        {"doubled prefixes", health({{"model", "models/models/p_h1.tik.tik"}}), "m", 1, Want{0, 0, "p_h1", 25.0f}},
        {"no model", {{"classname", "item_health_small"}, {"origin", "1 2 3"}}, "m", 1, std::nullopt},
        {"no classname", {{"origin", "1 2 3"}, {"model", "p_h1"}}, "m", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        BspMap map;
        map.difficulty = c.difficulty;
        const std::optional<MapPickup> p = map_pickup_from_entity(map, c.map, TABLE, 37, c.entity);
        if (!c.want) {
            EXPECT_FALSE(p) << c.name;
            continue;
        }
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->kind, c.want->kind) << c.name;
        EXPECT_EQ(p->item, c.want->item) << c.name;
        EXPECT_EQ(p->model, c.want->model) << c.name;
        EXPECT_EQ(p->amount, c.want->amount) << c.name;
        EXPECT_EQ(p->name, std::string(c.map) + ":37") << c.name;
    }
}

TEST(MapPickups, ListKeepsOrderAndCountsEveryEntity) {
    BspMap map;
    map.entities = {{{"classname", "worldspawn"}}, health(), {{"classname", "info_player_start"}},
                    health({{"origin", "4 5 6"}})};
    const std::vector<MapPickup> list = find_map_pickups(map, "fortress2", TABLE);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "fortress2:1");
    EXPECT_EQ(list[1].name, "fortress2:3");
    EXPECT_EQ(list[1].position, Vec3(4.0f, 5.0f, 6.0f));
}

}  // namespace
}  // namespace orr::save
