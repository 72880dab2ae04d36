// The packs that tools/fixturepack generates at build time, read back through
// the engine's own readers: writer and readers share no code, so agreement
// here checks both against the byte layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/asset_pack.hpp"
#include "bsp/bsp_map.hpp"
#include "level/spawn_points.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

Result<AssetPack> open_folder(const fs::path& folder) {
    std::vector<fs::path> archives = TRY(list_pack_archives(folder));
    return open_asset_pack(folder, std::move(archives));
}

TEST(FixtureReadback, DemoPackMapsParse) {
    Result<AssetPack> pack = open_folder(ORR_DEMO_DATA);
    ASSERT_TRUE(pack) << pack.error().full();
    std::vector<std::string> maps = list_map_names(*pack);
    ASSERT_EQ(maps, (std::vector<std::string>{"demo", "demo2", "gvillage"}));
    for (const std::string& name : maps) {
        Result<std::vector<std::uint8_t>> bytes = read_asset_bytes(*pack, "maps/" + name + ".bsp");
        ASSERT_TRUE(bytes) << bytes.error().full();
        Result<BspMap> map = parse_bsp_map(*bytes);
        ASSERT_TRUE(map) << name << ": " << map.error().full();
        EXPECT_FALSE(map->brushes.empty());
        EXPECT_FALSE(map->surfaces.empty());
        EXPECT_GE(map->models.size(), 1u);
    }
}

TEST(FixtureReadback, DemoRoomHasItsStartAndLights) {
    AssetPack pack = open_folder(ORR_DEMO_DATA).value();
    BspMap map = parse_bsp_map(read_asset_bytes(pack, "maps/demo.bsp").value()).value();
    int lights = 0;
    for (const MapEntity& e : map.entities) {
        if (entity_value(e, "classname") == "light") ++lights;
    }
    EXPECT_EQ(lights, 2);
    // The player start stands on the floor at z 8; spawning raises it by 48.
    SpawnPoint start = default_spawn_point(map);
    EXPECT_EQ(start.position, Vec3(0.0f, -160.0f, 56.0f));
    EXPECT_FLOAT_EQ(start.yaw, 90.0f * 0.017453292f);
}

TEST(FixtureReadback, DemoPackHoldsEveryListedEntry) {
    AssetPack pack = open_folder(ORR_DEMO_DATA).value();
    for (const char* name : {"scripts/demo.shader", "textures/demo/floor.tga", "textures/demo/wall.jpg",
                             "textures/demo/crate.png", "sound/demo/hum.wav", "models/demo/crate.tik",
                             "models/demo/crate.skl", "models/demo/idle.ska", "models/demo/lamp.tan"}) {
        Result<std::vector<std::uint8_t>> bytes = read_asset_bytes(pack, name);
        ASSERT_TRUE(bytes) << name << ": " << bytes.error().full();
        EXPECT_FALSE(bytes->empty()) << name;
    }
}

TEST(FixtureReadback, LaterArchiveWinsAndNamesAreNormalised) {
    AssetPack pack = open_folder(fs::path(ORR_FIXTURE_DATA) / "override").value();
    // "PAK1.pk3" sorts after "pak0.pk3" and serves the shared names; its
    // "Maps\Readme.TXT" is found under the normalised name.
    std::vector<std::uint8_t> readme = read_asset_bytes(pack, "maps/readme.txt").value();
    EXPECT_EQ(std::string(readme.begin(), readme.end()), "new\n");
    std::vector<std::uint8_t> texture = read_asset_bytes(pack, "textures/a.tga").value();
    ASSERT_GT(texture.size(), 18u + 2u);
    // TGA pixels are BGR(A): the green texture of the later archive.
    EXPECT_EQ(texture[18 + 1], 255);
    EXPECT_EQ(texture[18 + 2], 0);
}

// Each broken archive is refused with an error, at opening or at reading,
// never read as if whole.
TEST(FixtureReadback, FaultArchivesFailCleanly) {
    const fs::path folder = fs::path(ORR_FIXTURE_DATA) / "fault-zip";
    struct Case {
        const char* archive;
        const char* entry;
    };
    const Case cases[] = {
        {"oversize.pk3", "big.txt"},
        {"badcrc.pk3", "c.txt"},
        {"dotdot.pk3", "escape.txt"},
        {"truncated.pk3", "t.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        Result<AssetPack> pack = open_asset_pack(folder, {folder / c.archive});
        if (!pack) continue;
        Result<std::vector<std::uint8_t>> bytes = read_asset_bytes(*pack, c.entry);
        EXPECT_FALSE(bytes) << "read " << c.entry << " from a broken archive";
    }
    Result<AssetPack> dotdot = open_asset_pack(folder, {folder / "dotdot.pk3"});
    ASSERT_FALSE(dotdot);
    EXPECT_NE(dotdot.error().full().find("Unsafe entry name"), std::string::npos) << dotdot.error().full();
}

}  // namespace
}  // namespace orr
