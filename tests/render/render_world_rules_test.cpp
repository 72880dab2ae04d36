// A map's own render rules reach the render world that is built for that map,
// and only that map's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "assets/asset_pack.hpp"
#include "fixturepack/pack.hpp"
#include "platform/headless.hpp"
#include "render/render_world.hpp"

namespace orr {
namespace {

const Quat TURNED = quat_xyzw(0.0f, 0.0f, 0.70710677f, 0.70710677f);

bool floor_is_sky(std::uint64_t model, std::string_view shader, Vec3, Vec3) {
    return model == 0 && shader == "textures/demo/floor";
}

class RenderWorldRules : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("orr-rules-" + std::to_string(::getpid()));
        auto archives = fixturepack::build_pack_file(std::filesystem::path(ORR_FIXTURE_ROOT) / "packs/demo.manifest",
                                                     ORR_FIXTURE_ROOT);
        ASSERT_TRUE(archives) << archives.error().full();
        ASSERT_TRUE(fixturepack::write_pack(*archives, folder_));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    Result<RenderWorld> load(std::span<const MapRenderRules> rules) {
        auto pack = open_asset_pack(folder_, list_pack_archives(folder_).value());
        if (!pack) return std::move(pack).error();
        pack_ = std::move(*pack);
        RenderWorldServices services;
        services.map_rules = rules;
        return load_map_scene(*pack_, gpu_, "demo", 1, services);
    }

    std::filesystem::path folder_;
    std::optional<AssetPack> pack_;
    platform::NullGpu gpu_;
};

TEST_F(RenderWorldRules, OnlyTheLoadedMapsRulesApply) {
    const MapRenderRules demo{
        .map = "demo", .sky_slab = floor_is_sky, .sky_rotation = TURNED, .black_sky_backdrop = true};
    MapRenderRules other = demo;
    other.map = "elsewhere";
    struct Case {
        const char* what;
        std::vector<MapRenderRules> rules;
        bool applied;
    };
    const Case cases[] = {
        {"no rules", {}, false},
        {"another map's rules", {other}, false},
        {"the map's rules", {other, demo}, true},
    };
    for (const auto& c : cases) {
        auto world = load(c.rules);
        ASSERT_TRUE(world) << world.error().full();
        EXPECT_EQ(world->sky_rotation, c.applied ? TURNED : QUAT_IDENTITY) << c.what;
        EXPECT_EQ(world->sky_backdrop.has_value(), c.applied) << c.what;
        // The floor's batches become portal sky; the demo's own sky window, up
        // at the ceiling, is portal sky without any rule.
        const bool sky_floor = std::any_of(world->batches.begin(), world->batches.end(), [](const WorldBatch& b) {
            return b.sky && b.portal_sky && std::all_of(b.vertices.begin(), b.vertices.end(), [](const platform::Vertex& v) {
                       return v.position.z <= 40.0f;
                   });
        });
        EXPECT_EQ(sky_floor, c.applied) << c.what;
    }
}

}  // namespace
}  // namespace orr
