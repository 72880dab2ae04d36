#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "assets/asset_pack.hpp"
#include "decorations/map_decorations.hpp"
#include "decorations/prop.hpp"
#include "fixturepack/pack.hpp"

namespace orr {
namespace {

TEST(PropAnimation, ChoiceTable) {
    struct Case {
        std::map<std::string, std::string, std::less<>> animations;
        bool skeletal;
        std::optional<std::string> asked;
        std::string expected;  // the entry, or the error
    };
    const Case cases[] = {
        {{{"idle", "a.ska"}, {"walk", "b.ska"}}, true, std::nullopt, "idle"},
        {{{"notmoving", "a.ska"}, {"walk", "b.ska"}}, true, std::nullopt, "notmoving"},
        {{{"walk", "b.ska"}, {"attack", "c.ska"}}, true, std::nullopt, "attack"},
        {{{"walk", "b.tan"}}, true, std::nullopt, "Skeletal prop animation missing"},
        {{{"idle", "a.ska"}, {"sway", "b.tan"}}, false, std::nullopt, "sway"},
        {{{"idle", "a.ska"}}, false, std::nullopt, "Prop TAN model missing"},
        {{{"open2", "a.tan"}, {"open10", "b.tan"}}, false, "open", "open10"},
        {{{"opening", "a.tan"}}, false, "open", "Missing prop animation box/open"},
        {{{"open_b", "a.tan"}, {"open", "b.tan"}}, false, "open", "open"},
    };
    for (const Case& c : cases) {
        SkeletalDefinition def;
        def.animations = c.animations;
        if (c.skeletal) def.skelmodel = "box.skl";
        auto chosen = choose_prop_animation(def, "box", c.asked);
        EXPECT_EQ(chosen ? *chosen : chosen.error().full(), c.expected);
    }
}

TEST(SpawnFlags, ReadsUnsignedDecimal) {
    for (const auto& [text, value] : std::vector<std::pair<std::string, std::uint32_t>>{
             {"1024", 1024}, {"+512", 512}, {"-1", 0}, {"12x", 0}, {"99999999999", 0}, {"", 0}})
        EXPECT_EQ(decoration_spawnflags(MapEntity{{"spawnflags", text}}), value) << text;
    EXPECT_EQ(decoration_spawnflags(MapEntity{}), 0u);
}

TEST(RelativeTransform, ChildInTheParentsFrame) {
    const Quat quarter = quat_xyzw(0.0f, 0.0f, 0.70710677f, 0.70710677f);  // 90 degrees about +Z
    const Transform child{QUAT_IDENTITY, Vec3(10, 5, 0)};
    const Transform rel = relative_transform(child, Transform{quarter, Vec3(10, 0, 0)});
    EXPECT_NEAR(rel.translation.x, 5.0f, 1e-5f);
    EXPECT_NEAR(rel.translation.y, 0.0f, 1e-5f);
    EXPECT_NEAR(rel.rotation.z, -0.70710677f, 1e-6f);
}

TEST(MapDecorations, TheCheckFieldPlacesBindsDefersAndCountsBaked) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("orr-decorations-" + std::to_string(::getpid()));
    auto archives = fixturepack::build_pack_file(std::filesystem::path(ORR_FIXTURE_ROOT) / "packs/decorations.manifest",
                                                 ORR_FIXTURE_ROOT);
    ASSERT_TRUE(archives) << archives.error().full();
    ASSERT_TRUE(fixturepack::write_pack(*archives, data));
    auto pack = open_asset_pack(data, list_pack_archives(data).value());
    ASSERT_TRUE(pack) << pack.error().full();
    const BspMap map = read_bsp_map(*pack, "props").value();
    auto set = spawn_map_decorations(*pack, map, "props", DecorationRules{});
    ASSERT_TRUE(set) << set.error().full();
    EXPECT_EQ(set->placements.size(), 501u);
    EXPECT_EQ(set->baked_duplicates, 1u);
    ASSERT_EQ(set->deferred.size(), 1u);
    EXPECT_EQ(set->deferred[0].reason, DEFER_SCRIPTED);
    const auto bound = std::find_if(set->placements.begin(), set->placements.end(),
                                    [](const DecorationPlacement& p) { return p.id.has_value(); });
    ASSERT_NE(bound, set->placements.end());
    EXPECT_EQ(bound->model_name, "demo/crate");
    // Relative to the door's origin (932, 908, 0).
    EXPECT_EQ(bound->origin, Vec3(0.0f, 32.0f, 0.0f));
    // Placements of one model share it.
    EXPECT_EQ(set->placements.front().model, set->placements.back().model);
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace orr
