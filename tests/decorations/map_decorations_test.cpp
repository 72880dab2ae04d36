#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "assets/asset_pack.hpp"
#include "decorations/map_decorations.hpp"
#include "decorations/prop.hpp"
#include "fixturepack/bsp.hpp"
#include "fixturepack/fxmap.hpp"
#include "fixturepack/model.hpp"
#include "fixturepack/pack.hpp"
#include "materials/test_pack.hpp"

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

namespace orr {
namespace {

namespace fx = fixturepack;

// A small map of props, each entity one case, with the crate model in the pack.
class DecorationCases : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path root = ORR_FIXTURE_ROOT;
        const std::string skeleton = fx::read_text_file(root / "models/demo/crate.fxskl").value();
        const std::string animation = fx::read_text_file(root / "models/demo/idle.fxskan").value();
        model_files_ = {
            {"models/demo/crate.tik", fx::to_bytes(fx::read_text_file(root / "models/demo/crate.tik").value())},
            {"models/demo/crate.skl", fx::write_skeleton(fx::parse_skeleton_text(skeleton).value()).value()},
            {"models/demo/idle.ska", fx::write_skeletal_animation(fx::parse_animation_text(animation).value()).value()},
            {"models/props/lid.tik", fx::to_bytes("TIKI\nsetup\n{\n path models/demo\n skelmodel crate.skl\n surface "
                                                  "body shader textures/demo/crate\n}\ninit\n{\n server\n {\n  hide\n "
                                                  "}\n}\nanimations\n{\n idle idle.ska\n}\n")},
        };
    }

    Result<DecorationSet> place(std::string_view entities, std::string_view script = "", std::uint8_t difficulty = 1) {
        const std::string text = "map cases\nshader crate textures/demo/crate\nbox crate mins=-512,-512,-16 maxs=512,512,0\n"
                                 "model door crate mins=100,100,0 maxs=164,116,96\n" +
                                 std::string(entities);
        auto compiled = fx::compile_fxmap_text(text, "cases", nullptr);
        if (!compiled) return std::move(compiled).error();
        std::vector<test::PackEntry> entries = model_files_;
        entries.push_back({"maps/cases.bsp", fx::write_bsp(compiled->file).value()});
        if (!script.empty()) entries.push_back({"maps/cases.scr", test::bytes_of(script)});
        pack_.emplace(entries);
        map_ = read_bsp_map(pack_->pack(), "cases").value();
        map_.difficulty = difficulty;
        return spawn_map_decorations(pack_->pack(), map_, "cases", DecorationRules{});
    }

    std::vector<test::PackEntry> model_files_;
    std::optional<test::TestPack> pack_;
    BspMap map_;
};

// Entity 0 is the world, 1 the door; the case entity is 2.
constexpr std::string_view DOOR = "ent func_door model=*door targetname=gate origin=132,108,0\n";

TEST_F(DecorationCases, FiltersAndDeferrals) {
    struct Case {
        std::string entity;
        std::string script;
        std::uint8_t difficulty;
        std::string outcome;  // "placed", "out", "baked" or the deferral reason
    };
    const std::string crate = "ent script_model model=models/Demo/Crate.TIK origin=0,0,0";
    const Case cases[] = {
        {crate, "", 1, "placed"},
        {"ent lamp_post model=demo/crate.tik origin=0,0,0", "", 1, "placed"},
        {"ent func_thing model=demo/crate.tik origin=0,0,0", "", 1, "out"},
        // Accepted whatever its class: its model is then read (and is missing here).
        {"ent func_thing model=fx_waterfall_x.tik origin=0,0,0", "", 1, "error: Asset not found: models/fx_waterfall_x.tik"},
        {"ent script_model model=fx_smoke.tik origin=0,0,0", "", 1, "out"},
        {"ent script_model model=c_gnome.tik origin=0,0,0", "", 1, "out"},
        {crate + " make_static=1", "", 1, "baked"},
        {crate + " make_static=2", "", 1, "placed"},
        {crate + " spawnflags=1024", "", 2, "out"},
        {crate + " spawnflags=512", "", 2, "placed"},
        {crate + " spawnflags=2048", "", 2, std::string(DEFER_SCRIPTED)},
        {crate + " targetname=c", "$c.hide();", 1, std::string(DEFER_SCRIPTED)},
        {crate + " targetname=c", "$c.solid(); $c.noshadow();", 1, "placed"},
        {crate + " targetname=c", "$c.anim(a); $c.anim(b);", 1, std::string(DEFER_ANIMATION)},
        {crate + " targetname=c", "$c.bind($nobody);", 1, std::string(DEFER_BINDING)},
        {"ent script_model model=demo/crate.tik", "", 1, "out"},
        {"ent script_model model=props/lid.tik origin=0,0,0", "", 1, std::string(DEFER_HIDDEN)},
        {crate + " scale=100", "", 1, "placed"},
        {crate + " scale=150", "", 1, "Invalid decoration scale cases/2"},
        {crate + " scale=0", "", 1, "Invalid decoration scale cases/2"},
        {crate + " scale=x", "", 1, "placed"},
    };
    for (const Case& c : cases) {
        auto set = place(std::string(DOOR) + c.entity + "\n", c.script, c.difficulty);
        std::string outcome;
        if (!set) outcome = set.error().message().starts_with("Invalid decoration scale") ? set.error().message() : "error: " + set.error().full();
        else if (!set->placements.empty()) outcome = "placed";
        else if (set->baked_duplicates) outcome = "baked";
        else if (!set->deferred.empty()) outcome = set->deferred.front().reason;
        else outcome = "out";
        EXPECT_EQ(outcome, c.outcome) << c.entity << " / " << c.script;
    }
}

TEST_F(DecorationCases, BindingToADoorIsRelativeToIt) {
    auto set = place(std::string(DOOR) + "ent script_model model=demo/crate.tik targetname=c origin=132,140,0\n",
                     "$c.bind( \"$gate\" );");
    ASSERT_TRUE(set) << set.error().full();
    ASSERT_EQ(set->placements.size(), 1u);
    EXPECT_EQ(set->placements[0].id, std::optional<std::uint64_t>(1));
    EXPECT_EQ(set->placements[0].origin, Vec3(0, 32, 0));
    auto twice = place(std::string(DOOR) + "ent func_door model=*door targetname=gate origin=0,0,0\n" +
                           "ent script_model model=demo/crate.tik targetname=c origin=0,0,0\n",
                       "$c.bind($gate);");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->deferred.at(0).reason, DEFER_BINDING);
    auto unplaced = place("ent func_door model=*door targetname=gate\nent script_model model=demo/crate.tik targetname=c "
                          "origin=0,0,0\n",
                          "$c.bind($gate);");
    ASSERT_FALSE(unplaced);
    EXPECT_EQ(unplaced.error().full(), "Missing decoration parent origin");
}

}  // namespace
}  // namespace orr
