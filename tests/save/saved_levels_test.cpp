// Entering a loaded game: the saved entrance, the preparation of the saved
// levels, and where the saved player ends up.
#include <gtest/gtest.h>

#include <unistd.h>

#include "fixturepack/pack.hpp"
#include "save/saved_levels.hpp"
#include "save_fixture.hpp"

namespace orr::save {
namespace {

using testing::minimal_game;
using testing::minimal_level;

TEST(SavedLevels, Entrance) {
    const std::vector<MapEntity> entities{
        {{"classname", "info_player_start"}},
        {{"classname", "info_notnull"}, {"targetname", "door_spot"}},
        {{"classname", "info_player_start"}, {"targetname", "start2"}},
    };
    EXPECT_TRUE(check_saved_entrance(entities, std::nullopt));
    EXPECT_TRUE(check_saved_entrance(entities, std::string("start2")));
    for (const char* bad : {"door_spot", "Start2", "nowhere"}) {
        const Result<void> r = check_saved_entrance(entities, std::string(bad));
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().full(), "Saved entrance is missing from the level");
    }
}

// A floor at height 0 with a wall block from x 100 to 200; the map's start
// stands at the origin, 48 above the floor.
struct Room {
    BspMap map;
    CollisionWorld collision;
    Room() {
        map.entities = {{{"classname", "worldspawn"}}, {{"classname", "info_player_start"}, {"origin", "0 0 48"}}};
        const BoxCorners boxes[] = {{Vec3(-1000.0f, -1000.0f, -16.0f), Vec3(1000.0f, 1000.0f, 0.0f)},
                                    {Vec3(100.0f, -1000.0f, 0.0f), Vec3(200.0f, 1000.0f, 400.0f)}};
        collision = build_box_world(boxes);
    }
};

TEST(SavedLevels, PlacementKeepsMovesOrRefuses) {
    struct Case {
        const char* name;
        const char* map;
        Vec3 feet;
        bool flying;
        const char* error;
        bool moved;
    };
    const Case cases[] = {
        {"clear, kept", "testmap", Vec3(-50.0f, 0.0f, 0.0f), false, nullptr, false},
        {"inside the wall", "testmap", Vec3(150.0f, 0.0f, 0.0f), false, "The saved player position is obstructed", false},
        {"inside the wall, flying", "testmap", Vec3(150.0f, 0.0f, 0.0f), true, nullptr, false},
        {"pool missing: always moved", "potears1", Vec3(-50.0f, 30.0f, 0.0f), false, nullptr, true},
        {"duchess missing, clear: kept", "potears3", Vec3(-50.0f, 30.0f, 0.0f), false, nullptr, false},
        {"duchess missing, blocked: moved", "potears3", Vec3(150.0f, 0.0f, 0.0f), false, nullptr, true},
    };
    for (const Case& c : cases) {
        Room room;
        Game game = minimal_game(c.map);
        if (std::string_view(c.map) == "potears3") {
            game.campaign.levels.begin()->second.interactions.duchess.reset();
        }
        game.player.feet = c.feet;
        game.view.flying = c.flying;
        game.recovery.departures.push_back(Footing{});
        PreparedLevel prepared;
        prepared.level = game.campaign.levels.begin()->second;
        prepared.potears1_without_pool = std::string_view(c.map) == "potears1";
        prepared.potears3_without_duchess = std::string_view(c.map) == "potears3";
        Result<interaction::World> world = interaction::build_world_from_entities(room.map);
        ASSERT_TRUE(world);
        prepared.level.interactions = interaction::snapshot_world(*world);
        const Result<void> r = place_saved_player(game, prepared, room.map, room.collision, *world);
        if (c.error) {
            ASSERT_FALSE(r) << c.name;
            EXPECT_EQ(r.error().full(), c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(r) << c.name << ": " << r.error().full();
        if (c.moved) {
            EXPECT_EQ(game.player.feet.x, 0.0f) << c.name;
            EXPECT_EQ(game.player.feet.y, 0.0f) << c.name;
            EXPECT_EQ(game.view.position, game.player.feet + Vec3(0.0f, 0.0f, 48.0f)) << c.name;
            EXPECT_TRUE(game.recovery.departures.empty()) << c.name;
        } else {
            EXPECT_EQ(game.player.feet, c.feet) << c.name;
            EXPECT_EQ(game.recovery.departures.size(), 1u) << c.name;
        }
    }
}

TEST(SavedLevels, FortressWithoutItsStateMovesPastX2000) {
    for (const auto& [x, moved] : {std::pair{2000.0f, false}, std::pair{2000.5f, true}}) {
        BspMap map;
        map.entities = {{{"classname", "info_player_start"}, {"origin", "0 0 48"}}};
        const BoxCorners floor{Vec3(-4000.0f, -1000.0f, -16.0f), Vec3(4000.0f, 1000.0f, 0.0f)};
        const CollisionWorld collision = build_box_world(std::span(&floor, 1));
        Game game = minimal_game("fortress1");
        game.player.feet = Vec3(x, 0.0f, 0.0f);
        PreparedLevel prepared;
        prepared.level = game.campaign.levels.begin()->second;
        prepared.fortress1_without_fortress = true;
        interaction::World world = *interaction::build_world_from_entities(map);
        prepared.level.interactions = interaction::snapshot_world(world);
        ASSERT_TRUE(place_saved_player(game, prepared, map, collision, world));
        EXPECT_EQ(game.player.feet.x == 0.0f, moved) << x;
    }
}

TEST(SavedLevels, EntranceObstructed) {
    BspMap map;
    map.entities = {{{"classname", "info_player_start"}, {"origin", "0 0 48"}}};
    const BoxCorners solid{Vec3(-500.0f, -500.0f, -500.0f), Vec3(500.0f, 500.0f, 500.0f)};
    const CollisionWorld collision = build_box_world(std::span(&solid, 1));
    Game game = minimal_game("potears1");
    PreparedLevel prepared;
    prepared.level = game.campaign.levels.begin()->second;
    prepared.potears1_without_pool = true;
    interaction::World world = *interaction::build_world_from_entities(map);
    prepared.level.interactions = interaction::snapshot_world(world);
    const Result<void> r = place_saved_player(game, prepared, map, collision, world);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), "Migrated level entrance obstructed");
}

class PreparedPack : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("saved-levels-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        auto archives = fixturepack::build_pack("archive pak0.pk3\nmap maps/demo.bsp maps/demo.fxmap\n", "test",
                                                ORR_FIXTURE_ROOT);
        ASSERT_TRUE(archives) << archives.error().full();
        ASSERT_TRUE(fixturepack::write_pack(*archives, dir_));
        auto listed = list_pack_archives(dir_);
        ASSERT_TRUE(listed);
        auto opened = open_asset_pack(dir_, *listed);
        ASSERT_TRUE(opened) << opened.error().full();
        pack_.emplace(std::move(*opened));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::optional<AssetPack> pack_;
};

TEST_F(PreparedPack, OlderLevelsAreRebuiltAndMissingMapsRefused) {
    const BspMap map = *read_saved_map(*pack_, "demo", Difficulty::Normal);
    Game game = minimal_game("demo");
    Level& level = game.campaign.levels.at("demo$first");
    level.interactions = interaction::snapshot_world(*interaction::build_world_from_entities(map));
    level.interactions.traversal_version = 0;
    level.interactions.shared.reset();
    for (auto& door : level.interactions.doors) door.id.reset();
    for (auto& trigger : level.interactions.triggers) trigger.id.reset();
    Result<PreparedLevel> prepared = prepare_saved_levels(*pack_, game);
    ASSERT_TRUE(prepared) << prepared.error().full();
    const interaction::Snapshot& now = game.campaign.levels.at("demo$first").interactions;
    EXPECT_EQ(now.traversal_version, 1u);
    EXPECT_TRUE(now.shared);
    EXPECT_TRUE(now.doors.at(0).id);
    EXPECT_EQ(prepared->level.interactions, now);

    Game elsewhere = game;
    elsewhere.campaign.levels.emplace("gone$first", minimal_level("gone"));
    const Result<PreparedLevel> gone = prepare_saved_levels(*pack_, elsewhere);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().full(), "A saved campaign level is unavailable");

    Game lost = game;
    lost.current = "x$first";
    EXPECT_EQ(prepare_saved_levels(*pack_, lost).error().full(), "Saved current level is missing");
}

}  // namespace
}  // namespace orr::save
