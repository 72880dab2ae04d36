#include "character/player_model.hpp"

#include <gtest/gtest.h>

#include "character/zurod_pack.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

using test::replace_once;
using test::zurod_entries;
using test::zurod_sources;
using test::ZurodSources;

Result<PlayerModel> load(const ZurodSources& sources, platform::Gpu& gpu) {
    test::TestPack pack(zurod_entries(sources));
    return load_player_model(pack.pack(), gpu, false);
}

TEST(PlayerModel, LoadsTheFixtureAndReportsIt) {
    platform::NullGpu gpu;
    testing::internal::CaptureStdout();
    auto model = load(zurod_sources(), gpu);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(model) << model.error().full();
    EXPECT_EQ(out, "Zurod: 30 bones, 5 visible surfaces, 32 locomotion clips\n");
    EXPECT_EQ(model->animator.clips.size(), 32u);
    EXPECT_EQ(model->animator.motion, Motion::Idle);
    // "material16" is hidden: no mesh, no skin needed.
    ASSERT_EQ(model->surfaces.size(), 6u);
    EXPECT_FALSE(model->surfaces.back());
    EXPECT_EQ(model->skeleton.bones[model->tag_weapon].name, "tag_weapon");
    EXPECT_EQ(model->skeleton.bones[model->tag_ball_free].name, "tag_ball_free");
    EXPECT_EQ(model->footing.size(), 2u);
    EXPECT_EQ(model->anchors[0], Transform{});
    EXPECT_EQ(model->facing, 0.0f);
    EXPECT_TRUE(model->power_pose.initialized);
    EXPECT_TRUE(model->animation_events.contains("walk_nowep"));
    // Five skins, five textures: the shoes' only under their bare name.
    EXPECT_EQ(gpu.live_textures() >= 5u, true);
}

TEST(PlayerModel, UpperBodyIsTheSpineAndBelow) {
    platform::NullGpu gpu;
    testing::internal::CaptureStdout();
    auto model = load(zurod_sources(), gpu);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(model);
    for (std::size_t i = 0; i < model->skeleton.bones.size(); ++i) {
        const std::string& name = model->skeleton.bones[i].name;
        const bool upper = name.starts_with("Bip01 Spine") || name.starts_with("Bip01 Neck") ||
                           name.starts_with("Bip01 Head") || name.starts_with("Bip01 L ") ||
                           name.starts_with("Bip01 R ") || name == "tag_weapon" || name == "tag_ball_linked" ||
                           name == "tag_03";
        EXPECT_EQ(model->upper_body[i], upper) << name;
    }
}

TEST(PlayerModel, SurfacesWithOneSkinShareItsTexture) {
    ZurodSources s = zurod_sources();
    replace_once(s.tik, "surface hair shader zurod_hair", "surface hair shader zurod_dress");
    s.skins.erase(s.skins.begin() + 2);
    platform::NullGpu gpu;
    testing::internal::CaptureStdout();
    auto model = load(s, gpu);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(model) << model.error().full();
    EXPECT_EQ(model->surfaces[0]->texture, model->surfaces[2]->texture);
    EXPECT_NE(model->surfaces[0]->texture, model->surfaces[1]->texture);
}

struct BrokenCase {
    std::string what;
    std::function<void(ZurodSources&)> change;
    std::string message;
    bool summary_printed = false;
};

TEST(PlayerModel, EveryLoadMessage) {
    const std::vector<BrokenCase> cases{
        {"no setup", [](ZurodSources& s) { replace_once(s.tik, "setup", "stuff"); }, "Missing Zurod setup"},
        {"no skeleton", [](ZurodSources& s) { replace_once(s.tik, " skelmodel zurod.skl\n", ""); },
         "Missing Zurod skeleton"},
        {"no skin entry", [](ZurodSources& s) { replace_once(s.tik, " surface legs shader zurod_stockings\n", ""); },
         "Zurod surface has no skin"},
        {"no skin texture", [](ZurodSources& s) { s.skins.erase(s.skins.begin() + 1); },
         "Zurod skin not found: zurod_skin"},
        {"no tag", [](ZurodSources& s) { replace_once(s.character, "tag_ball_free", "tag_ball_lost"); },
         "Missing Zurod attachment tag_ball_free", true},
        {"no power clip", [](ZurodSources& s) { replace_once(s.tik, " rage_infection_rise rage_infection_rise.ska\n", ""); },
         "Missing power-up animation rage_infection_rise", true},
        {"power clip off its clock",
         [](ZurodSources& s) { replace_once(s.character, "power_grow    5 ", "power_grow    6 "); },
         "Rage scene/clip clock mismatch: rage_infection_grow", true},
        {"missing clip", [](ZurodSources& s) { replace_once(s.character, "clip sit_airship ", "clip sit_airshop "); },
         "Asset not found: models/zurod/sit_airship.ska"},
    };
    for (const BrokenCase& c : cases) {
        ZurodSources s = zurod_sources();
        c.change(s);
        platform::NullGpu gpu;
        testing::internal::CaptureStdout();
        auto model = load(s, gpu);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(model) << c.what;
        EXPECT_EQ(model.error().full(), c.message) << c.what;
        EXPECT_EQ(!out.empty(), c.summary_printed) << c.what;
    }
}

TEST(PlayerModel, ABoneBeforeItsParentIsRefusedAtParse) {
    ZurodSources s = zurod_sources();
    // The skeleton writer refuses it too, so patch the file after writing.
    auto entries = zurod_entries(s);
    for (auto& e : entries) {
        if (e.name != "models/zurod/zurod.skl") continue;
        // Bone 1's parent field (after the 92-byte header and bone 0's record).
        const std::size_t parent_at = 92 + 72;
        e.data[parent_at] = 5;
    }
    test::TestPack pack(entries);
    platform::NullGpu gpu;
    auto model = load_player_model(pack.pack(), gpu, false);
    ASSERT_FALSE(model);
    EXPECT_NE(model.error().full().find("bone parent"), std::string::npos) << model.error().full();
}

}  // namespace
}  // namespace orr
