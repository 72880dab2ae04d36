#include "level/level_registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/asset_pack.hpp"
#include "core/json/writer.hpp"
#include "interaction/test_controller.hpp"
#include "level/map_entry.hpp"

namespace orr {
namespace {

using interaction::LevelController;

TEST(LevelModules, TwentyNineInCampaignOrderWithTheirBlocks) {
    const struct {
        std::string_view map;
        std::optional<std::uint64_t> id_base;
    } want[] = {
        {"potears2", 6'900'000}, {"utemple", std::nullopt}, {"garden1", 7'200'000}, {"garden2", 7'300'000},
        {"garden3", 7'400'000}, {"garden4", 7'500'000}, {"centipede1", 7'600'000}, {"centipede2", 7'700'000},
        {"wforest", 7'800'000}, {"wchess1", 7'900'000}, {"wchess2", 8'000'000}, {"rchess1", 8'100'000},
        {"funhouse", 8'200'000}, {"hatter1", 8'300'000}, {"hatter2", 8'400'000}, {"jlair1", 8'500'000},
        {"jlair2", 8'600'000}, {"wforest-return", 8'700'000}, {"hedge1", std::nullopt}, {"tower1", std::nullopt},
        {"hedge2", 9'000'000}, {"tower2", std::nullopt}, {"hedge3", std::nullopt}, {"tower3", std::nullopt},
        {"grounds1", 9'400'000}, {"grounds2", 9'500'000}, {"facade", std::nullopt}, {"keep", 9'700'000},
        {"qlair", 9'800'000},
    };
    ASSERT_EQ(LEVEL_MODULES.size(), std::size(want));
    AssetPack pack;
    for (std::size_t i = 0; i < LEVEL_MODULES.size(); ++i) {
        const LevelModule& module = LEVEL_MODULES[i];
        EXPECT_EQ(module.map, want[i].map);
        EXPECT_EQ(module.id_base, want[i].id_base) << module.map;
        EXPECT_EQ(module.art == nullptr, module.map == "hedge1" || module.map == "hedge3") << module.map;
        auto controller = module.create(pack, {}, module.map, std::nullopt);
        ASSERT_TRUE(controller.has_value()) << module.map;
        EXPECT_EQ((*controller)->map_name(), module.map);
        EXPECT_EQ(json::to_text(json::Value((*controller)->save_state())), R"({"version":1})") << module.map;
    }
}

TEST(LevelModules, EachServesItsOwnMapOnly) {
    const StartSpotLookup no_campaign;
    std::size_t serving = 0;
    for (const LevelModule& module : LEVEL_MODULES) {
        EXPECT_FALSE(module_serves(module, "demo", no_campaign)) << module.map;
        if (module_serves(module, "wforest", no_campaign)) ++serving;
    }
    // The forest's first visit; the return module waits for the campaign's spot.
    EXPECT_EQ(serving, 1u);
    EXPECT_TRUE(module_serves(LEVEL_MODULES[11], "rchess1", no_campaign));
}

// Synthetic modules for the entry rules.
bool only_x(std::string_view map, std::optional<std::string_view>) { return map == "x"; }
bool x_through_spot(std::string_view map, std::optional<std::string_view> entrance) {
    return map == "x" && entrance == "x_start2";
}
bool claims_named_door(std::string_view, const MapEntity& door) {
    auto name = door.find("targetname");
    return name != door.end() && name->second == "claimed";
}
bool no_npc(std::string_view, std::string_view) { return false; }

class Named : public interaction::test::TestController<Named> {
public:
    using TestController::TestController;
};

Result<std::unique_ptr<LevelController>> make_x(AssetPack&, const std::vector<MapEntity>&, std::string_view,
                                                std::optional<std::string_view>) {
    return std::unique_ptr<LevelController>(std::make_unique<Named>("x"));
}
Result<std::unique_ptr<LevelController>> make_wrong(AssetPack&, const std::vector<MapEntity>&, std::string_view,
                                                    std::optional<std::string_view>) {
    return std::unique_ptr<LevelController>(std::make_unique<Named>("y"));
}
Result<std::unique_ptr<LevelController>> make_failing(AssetPack&, const std::vector<MapEntity>&, std::string_view,
                                                      std::optional<std::string_view>) {
    return Error("x data missing");
}

constexpr LevelModule module_x(bool (*matches)(std::string_view, std::optional<std::string_view>),
                               ControllerMaker create) {
    return LevelModule{.id_base = 8'100'000,
                       .map = "x",
                       .matches = matches,
                       .create = create,
                       .claims_door = claims_named_door,
                       .claims_npc = no_npc};
}

class Entry : public ::testing::Test {
protected:
    Entry() {
        map.models.resize(3);
        map.entities = {{{"classname", "worldspawn"}},
                        {{"classname", "func_rotatingdoor"}, {"model", "*1"}, {"targetname", "claimed"}},
                        {{"classname", "func_rotatingdoor"}, {"model", "*2"}, {"targetname", "free"}}};
        world = std::move(interaction::build_world_from_entities(map).value());
    }
    Result<void> enter(std::span<const LevelModule> modules, std::optional<std::string_view> entrance = std::nullopt,
                       const StartSpotLookup& spots = {}) {
        return enter_map(world, pack, map, "x", entrance, modules, spots);
    }
    AssetPack pack;
    BspMap map;
    interaction::World world = std::move(interaction::build_world_from_entities(BspMap{}).value());
};

TEST_F(Entry, OneServingModuleRegistersItsControllerAndClaimsItsDoors) {
    const LevelModule modules[] = {module_x(only_x, make_x)};
    ASSERT_TRUE(enter(modules).has_value());
    EXPECT_EQ(world.map, "x");
    ASSERT_EQ(world.controllers.size(), 1u);
    EXPECT_EQ(world.controllers[0].module, &modules[0]);
    EXPECT_EQ(world.controllers[0].id_base, 8'100'000u);
    EXPECT_EQ(world.controllers[0].controller->map_name(), "x");
    EXPECT_FALSE(world.doors[0].enabled);
    EXPECT_TRUE(world.doors[1].enabled);
}

TEST_F(Entry, RegistryErrors) {
    const LevelModule two[] = {module_x(only_x, make_x), module_x(only_x, make_x)};
    const LevelModule wrong[] = {module_x(only_x, make_wrong)};
    const LevelModule failing[] = {module_x(only_x, make_failing)};
    const struct {
        std::string what;
        std::span<const LevelModule> modules;
        std::string error;
    } cases[] = {
        {"two serve", two, "More than one level registration serves x"},
        {"wrong name", wrong, "Controller y was registered as x"},
        {"constructor fails", failing, "x data missing"},
    };
    for (const auto& c : cases) {
        auto entered = enter(c.modules);
        ASSERT_FALSE(entered.has_value()) << c.what;
        EXPECT_EQ(entered.error().message(), c.error) << c.what;
        EXPECT_TRUE(world.controllers.empty()) << c.what;
    }
}

TEST_F(Entry, NoModuleMeansNoControllerAndTheEventsAllTheSame) {
    const LevelModule modules[] = {module_x(only_x, make_x)};
    ASSERT_TRUE(enter(modules).has_value());
    ASSERT_TRUE(enter_map(world, pack, map, "other", std::nullopt, modules).has_value());
    EXPECT_TRUE(world.controllers.empty());
    EXPECT_EQ(world.map, "other");
    EXPECT_EQ(world.events.rules().size(), 4u);  // the two doors' rules
}

TEST_F(Entry, AModuleServingOnlyThroughTheCampaignSpotStillClaimsDoors) {
    const LevelModule modules[] = {module_x(x_through_spot, make_x)};
    const StartSpotLookup spots = [](std::string_view map) -> std::optional<std::string_view> {
        if (map == "x") return "x_start2";
        return std::nullopt;
    };
    ASSERT_TRUE(enter(modules, std::nullopt, spots).has_value());
    EXPECT_TRUE(world.controllers.empty());  // this visit is not its own
    EXPECT_FALSE(world.doors[0].enabled);
    ASSERT_TRUE(enter(modules, "x_start2", spots).has_value());
    EXPECT_EQ(world.controllers.size(), 1u);
}

}  // namespace
}  // namespace orr
