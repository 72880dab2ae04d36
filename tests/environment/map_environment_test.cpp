#include <gtest/gtest.h>

#include <limits>

#include "environment/map_environment.hpp"

namespace orr {
namespace {

TEST(DistanceFog, ScanTable) {
    struct Case {
        const char* script;
        std::optional<Vec4> fog;
    };
    const Vec4 grey(0.5f, 0.5f, 0.6f, 2000.0f);
    const Case cases[] = {
        {"setfarplane(0.5, 0.5, 0.6, 2000);\n", grey},
        {"void main()\n{\n setfarplane (0.5, 0.5, 0.6, 2000);\n}\n", grey},
        {"setfarplane(0.5,0.5,0.6,2000)", grey},
        // A command word not followed by "(" is no fog command.
        {"setfarplanes(1, 1, 1, 1);\nsetfarplane(0.5, 0.5, 0.6, 2000);", grey},
        {"setfarplane(0.5, 0.5, 2000);\nsetfarplane(0.5, 0.5, 0.6, 2000);", std::nullopt},
        {"setfarplane(0.5, x, 0.6, 2000);\nsetfarplane(0.5, 0.5, 0.6, 2000);", std::nullopt},
        {"setfarplane(0.5, 0.5, 0.6, 0);", std::nullopt},
        {"setfarplane(0.5, 0.5, 0.6, -5);", std::nullopt},
        {"setfarplane(0.5, 0.5, 0.6, inf);", std::nullopt},
        {"setfarplane(0.5, 0.5, 0.6, 2000);\nsetfarplane(0.5, 0.5, 0.6, 2000);", std::nullopt},
        {"// setfarplane(0.5, 0.5, 0.6, 2000);\n", std::nullopt},
        {"/* setfarplane(1, 1, 1, 1); */ setfarplane(0.5, 0.5, 0.6, 2000);", grey},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(scan_distance_fog(c.script), c.fog) << c.script;
}

BspPlane plane(Vec3 n, float d) { return BspPlane{n, d}; }

// An axial box as six planes (normal . p <= distance inside).
FogBrush box(std::string material, Vec3 lo, Vec3 hi) {
    return FogBrush{std::move(material),
                    {plane({1, 0, 0}, hi.x), plane({-1, 0, 0}, -lo.x), plane({0, 1, 0}, hi.y),
                     plane({0, -1, 0}, -lo.y), plane({0, 0, 1}, hi.z), plane({0, 0, -1}, -lo.z)}};
}

FogBrush slanted(std::string material) {
    FogBrush b = box(std::move(material), Vec3(0), Vec3(10));
    b.planes.push_back(plane({0.70710677f, 0.70710677f, 0}, 12.0f));
    return b;
}

MaterialTable fog_materials() {
    MaterialTable table;
    Material fog;
    fog.fog = true;
    fog.fog_color = {0.2f, 0.3f, 0.4f};
    fog.fog_distance = 300.0f;
    table.emplace("textures/fog/mist", fog);
    table.emplace("textures/common/plain", Material{});
    return table;
}

TEST(FogVolumes, BrushOrderLimitsAndWarnings) {
    const MaterialTable materials = fog_materials();
    std::vector<std::string> warnings;
    const FogWarning warn = [&](std::string_view line) { warnings.emplace_back(line); };

    // Brushes of other materials, or of materials missing from the table, give nothing and say nothing.
    const std::vector<FogBrush> brushes = {box("textures/common/plain", Vec3(0), Vec3(1)),
                                           box("textures/missing", Vec3(0), Vec3(1)),
                                           box("Textures/Fog/Mist", Vec3(-5, -6, -7), Vec3(5, 6, 7)),
                                           slanted("textures/fog/mist"), box("textures/fog/mist", Vec3(1), Vec3(2))};
    auto volumes = collect_fog_volumes(brushes, materials, warn);
    ASSERT_TRUE(volumes) << volumes.error().full();
    ASSERT_EQ(volumes->size(), 2u);
    EXPECT_EQ((*volumes)[0], (FogVolume{Vec4(0.2f, 0.3f, 0.4f, 300.0f), Vec3(-5, -6, -7), Vec3(5, 6, 7)}));
    EXPECT_EQ((*volumes)[1].min, Vec3(1));
    EXPECT_EQ(warnings, std::vector<std::string>{"Fog volume textures/fog/mist has non-axial planes; not yet rendered\n"});

    // A brush missing a side stays unbounded and is refused the same way.
    FogBrush open = box("textures/fog/mist", Vec3(0), Vec3(1));
    open.planes.pop_back();
    warnings.clear();
    ASSERT_TRUE(collect_fog_volumes(std::vector<FogBrush>{open}, materials, warn));
    EXPECT_EQ(warnings.size(), 1u);

    // Three fog boxes fail the load; three of which one is slanted load with two.
    const std::vector<FogBrush> three = {box("textures/fog/mist", Vec3(0), Vec3(1)),
                                         box("textures/fog/mist", Vec3(2), Vec3(3)),
                                         box("textures/fog/mist", Vec3(4), Vec3(5))};
    auto refused = collect_fog_volumes(three, materials, warn);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().full(), "More than two fog volumes are not supported");
    const std::vector<FogBrush> two_and_slanted = {three[0], slanted("textures/fog/mist"), three[1]};
    auto kept = collect_fog_volumes(two_and_slanted, materials, warn);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 2u);
}

TEST(FogVolumes, MapBrushesCarryTheirMaterialAndPlanes) {
    BspMap map;
    map.shaders.push_back(BspShader{"textures/fog/mist"});
    map.planes = {plane({1, 0, 0}, 4), plane({-1, 0, 0}, 2)};
    map.brush_side_planes = {0, 1, 7};
    map.brushes.push_back(BspBrush{0, 3, 0});
    const auto brushes = map_fog_brushes(map);
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(brushes[0].material, "textures/fog/mist");
    // A side naming no plane is left out.
    EXPECT_EQ(brushes[0].planes.size(), 2u);
}

}  // namespace
}  // namespace orr
