#include "cinematic/cinematic_catalogue.hpp"

#include <gtest/gtest.h>

#include "story/sources.hpp"

namespace orr {
namespace {

using story::HUB_DIALOGUE_SOURCES;

TEST(CinematicCatalogue, TheHubTable) {
    ASSERT_EQ(HUB_DIALOGUE_SOURCES.size(), 37u);
    EXPECT_EQ(cinematic_maps(HUB_DIALOGUE_SOURCES),
              (std::vector<std::string>{"fortress1", "fortress2", "gvillage", "pandemonium", "potears1", "potears3",
                                        "skool1", "skool2"}));
    const auto village = cinematic_scene_names("gvillage", HUB_DIALOGUE_SOURCES);
    EXPECT_EQ(std::count(village.begin(), village.end(), "entry"), 1);
    EXPECT_EQ(village.size(), 8u);
    EXPECT_TRUE(std::is_sorted(village.begin(), village.end()));

    const auto fortress = cinematic_scripts_for_map("fortress1", HUB_DIALOGUE_SOURCES);
    ASSERT_EQ(fortress.size(), 4u);
    EXPECT_EQ(fortress[0]->conversation, "Fortress1_Start");
    EXPECT_EQ(fortress[0]->function, "Fortress1_Cinematic_Airship_Talk");
    EXPECT_EQ(fortress[1]->conversation, "Fortress1_Start");
    EXPECT_EQ(fortress[1]->function, "Fortress1_Cinema4");
    EXPECT_EQ(fortress[2]->conversation, "push_cat_trigger");
    EXPECT_EQ(fortress[0], &HUB_DIALOGUE_SOURCES[18]);

    EXPECT_TRUE(cinematic_scene_names("nowhere", HUB_DIALOGUE_SOURCES).empty());
    EXPECT_TRUE(cinematic_scripts_for_map("nowhere", HUB_DIALOGUE_SOURCES).empty());
    EXPECT_TRUE(cinematic_scripts_for_map("Fortress1", HUB_DIALOGUE_SOURCES).empty());
}

TEST(CinematicCatalogue, LevelModulesComeFirstInRegistryOrder) {
    static constexpr DialogueSource first[]{{"hatter1", "tea", "../hatter1", "tea", 2, DialogueSourceKind::Plain, {}, {}}};
    static constexpr DialogueSource second[]{
        {"fortress1", "gate", "../fortress1", "gate", 1, DialogueSourceKind::Plain, {}, {}}};
    std::vector<LevelModule> modules(2);
    modules[0].map = "hatter1";
    modules[0].cinematic_scripts = first;
    modules[1].map = "fortress1";
    modules[1].cinematic_scripts = second;
    const auto fortress = cinematic_scripts_for_map("fortress1", HUB_DIALOGUE_SOURCES, modules);
    ASSERT_EQ(fortress.size(), 5u);
    EXPECT_EQ(fortress[0], &second[0]);
    EXPECT_EQ(fortress[1]->function, "Fortress1_Cinematic_Airship_Talk");
    const auto maps = cinematic_maps(HUB_DIALOGUE_SOURCES, modules);
    EXPECT_EQ(maps.size(), 9u);
    EXPECT_NE(std::find(maps.begin(), maps.end(), "hatter1"), maps.end());
    EXPECT_EQ(cinematic_scene_names("fortress1", HUB_DIALOGUE_SOURCES, modules),
              (std::vector<std::string>{"Fortress1_Start", "gate", "push_cat_trigger", "skool_cat"}));
}

}  // namespace
}  // namespace orr
