// The map report, the pack validation and the physics check on generated packs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bsp/bsp_map.hpp"
#include "levels/wchess1/physics_check.hpp"
#include "main/folders.hpp"
#include "main/inspection.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

AssetPack open_pack(const fs::path& folder) {
    Result<AssetPack> pack = open_game_data(folder.string());
    EXPECT_TRUE(pack) << folder << ": " << pack.error().full();
    return std::move(pack).value();
}

fs::path fixture(std::string_view name) { return fs::path(ORR_FIXTURE_DATA) / std::string(name); }

// What a mode printed and how it ended.
struct Outcome {
    std::string out;
    std::string error;  // full text; empty on success
};

template <class Mode>
Outcome run(Mode&& mode) {
    Outcome o;
    Result<void> r = mode([&](std::string_view text) -> Result<void> {
        o.out += text;
        return ok();
    });
    if (!r) o.error = r.error().full();
    return o;
}

struct InspectCase {
    std::string pack;
    std::string map;
    std::string out;
    std::string error;
};

TEST(Inspect, PrintsTheEightLines) {
    const InspectCase cases[] = {
        {"demo", "demo",
         "Map: demo\nFormat: FAKK 42\nArchives: 1\nVertices: 726\nSurfaces: 181 (world: 163)\nEntities: 18\n"
         "Lightmaps: 0\nSpawn: [0, -160, 56] yaw 1.5707964\n",
         ""},
        // Start "a" wins over the earlier "b"; the door's surfaces are not the world's.
        {"inspect", "named",
         "Map: named\nFormat: FAKK 42\nArchives: 2\nVertices: 168\nSurfaces: 42 (world: 36)\nEntities: 4\n"
         "Lightmaps: 2\nSpawn: [64, 32, 48] yaw 0.7853982\n",
         ""},
        {"inspect", "plain",
         "Map: plain\nFormat: FAKK 42\nArchives: 2\nVertices: 144\nSurfaces: 36 (world: 36)\nEntities: 2\n"
         "Lightmaps: 0\nSpawn: [0.5, -32, 56] yaw -1.5707964\n",
         ""},
        // Without a start: 64 above the first vertex, then the origin.
        {"inspect", "nostart",
         "Map: nostart\nFormat: FAKK 42\nArchives: 2\nVertices: 24\nSurfaces: 6 (world: 6)\nEntities: 1\n"
         "Lightmaps: 0\nSpawn: [-64, 64, 64] yaw 0\n",
         ""},
        {"inspect", "bare",
         "Map: bare\nFormat: FAKK 42\nArchives: 2\nVertices: 0\nSurfaces: 0 (world: 0)\nEntities: 1\n"
         "Lightmaps: 0\nSpawn: [0, 0, 0] yaw 0\n",
         ""},
        {"inspect", "skool1", "", "Unknown map 'skool1'; use --list"},
        {"inspect", "Named", "", "Unknown map 'Named'; use --list"},
        {"fault-bsp-version", "b", "", "Unsupported FAKK BSP version (expected 42)"},
    };
    for (const InspectCase& c : cases) {
        AssetPack pack = open_pack(c.pack == "demo" ? fs::path(ORR_DEMO_DATA) : fixture(c.pack));
        const Outcome o = run([&](const PrintText& print) { return inspect_map(pack, c.map, print); });
        EXPECT_EQ(o.out, c.out) << c.map;
        EXPECT_EQ(o.error, c.error) << c.map;
    }
}

struct ValidateCase {
    std::string pack;
    std::string out;
    std::string error;
};

TEST(Validate, ReadsEveryMapImageAndMaterial) {
    const ValidateCase cases[] = {
        {"demo",
         "OK demo                726 vertices   181 surfaces   18 entities | 27 solid brushes, 0 patch facets\n"
         "OK demo2               168 vertices    42 surfaces    4 entities | 7 solid brushes, 0 patch facets\n"
         "OK gvillage            726 vertices   181 surfaces   17 entities | 27 solid brushes, 0 patch facets\n"
         "PASS: 3 maps, 1620 vertices, 404 surfaces, 18 FTX images, 11 materials.\n",
         ""},
        {"inspect",
         "OK bare                  0 vertices     0 surfaces    1 entities | 1 solid brushes, 0 patch facets\n"
         "OK named               168 vertices    42 surfaces    4 entities | 6 solid brushes, 0 patch facets\n"
         "OK nostart              24 vertices     6 surfaces    1 entities | 1 solid brushes, 0 patch facets\n"
         "OK plain               144 vertices    36 surfaces    2 entities | 6 solid brushes, 0 patch facets\n"
         "PASS: 4 maps, 336 vertices, 84 surfaces, 2 FTX images, 8 materials.\n",
         ""},
        {"fault-bsp-version",
         "OK a                   144 vertices    36 surfaces    2 entities | 6 solid brushes, 0 patch facets\n",
         "b: Unsupported FAKK BSP version (expected 42)"},
        {"fault-collision", "", "Collision in push: Movement entity lacks inline model"},
        // Every map passes before the images are read.
        {"fault-ftx",
         "OK plain               144 vertices    36 surfaces    2 entities | 6 solid brushes, 0 patch facets\n",
         "textures/short.ftx: FTX payload size mismatch: 76 versus 140"},
    };
    for (const ValidateCase& c : cases) {
        AssetPack pack = open_pack(c.pack == "demo" ? fs::path(ORR_DEMO_DATA) : fixture(c.pack));
        const Outcome o = run([&](const PrintText& print) { return validate_pack(pack, print); });
        EXPECT_EQ(o.out, c.out) << c.pack;
        EXPECT_EQ(o.error, c.error) << c.pack;
    }
}

struct PhysicsCase {
    std::string map;
    std::string out;
    std::string error;
};

TEST(PhysicsCheck, DrivesTheBodyThroughTheRoute) {
    const std::string corridor_start =
        "settle: feet=[0, 0, 0.031250834], moved=23.97, grounded=true, jumps=0, landings=1\n"
        "walk: feet=[309.4255, 0, 0.031250834], moved=309.43, grounded=true, jumps=0, landings=1\n";
    const PhysicsCase cases[] = {
        {"corridor",
         corridor_start +
             "wall: feet=[313.24802, -80.96875, 0.031250834], moved=81.06, grounded=true, jumps=0, landings=1\n"
             "jump: feet=[313.24802, -80.96875, 0.031249046], moved=0.00, grounded=true, jumps=1, landings=2\n"
             "rest: feet=[313.24802, -80.96875, 0.031249046], moved=0.00, grounded=true, jumps=1, landings=2\n"
             "PASS: 900 fixed ticks, no solid overlap, jump apex 100.03, 6 brush hulls + 0 patch facets.\n",
         ""},
        {"blocked",
         "settle: feet=[0, 0, 0.031250834], moved=23.97, grounded=true, jumps=0, landings=1\n"
         "walk: feet=[24.96875, 0, 0.031250834], moved=24.97, grounded=true, jumps=0, landings=1\n"
         "wall: feet=[24.96875, -4.96875, 0.031250834], moved=4.97, grounded=true, jumps=0, landings=1\n"
         "jump: feet=[24.96875, -4.96875, 0.031249046], moved=0.00, grounded=true, jumps=1, landings=2\n"
         "rest: feet=[24.96875, -4.96875, 0.031249046], moved=0.00, grounded=true, jumps=1, landings=2\n",
         "Player could not make meaningful progress"},
        {"buried", "", "No clear player body at map spawn"},
        // Standing on the floor from the start, the body lands only once.
        {"floor",
         "settle: feet=[0, 0, 0], moved=0.00, grounded=true, jumps=0, landings=0\n"
         "walk: feet=[309.4255, 0, 0], moved=309.43, grounded=true, jumps=0, landings=0\n"
         "wall: feet=[313.24802, -80.96875, 0], moved=81.06, grounded=true, jumps=0, landings=0\n"
         "jump: feet=[313.24802, -80.96875, 0.03125], moved=0.03, grounded=true, jumps=1, landings=1\n"
         "rest: feet=[313.24802, -80.96875, 0.03125], moved=0.00, grounded=true, jumps=1, landings=1\n",
         "Jump/landing route incomplete"},
    };
    AssetPack pack = open_pack(fixture("physics"));
    for (const PhysicsCase& c : cases) {
        Result<BspMap> map = read_bsp_map(pack, c.map);
        ASSERT_TRUE(map) << c.map;
        const Outcome o = run([&](const PrintText& print) { return run_physics_check(*map, print); });
        EXPECT_EQ(o.out, c.out) << c.map;
        EXPECT_EQ(o.error, c.error) << c.map;
    }
}

}  // namespace
}  // namespace orr
