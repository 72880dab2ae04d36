#include "visibility/visibility.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "bsp/bsp_builder.hpp"

namespace orr {
namespace {

using namespace orr::test;
using Bytes = std::vector<std::uint8_t>;

// Two leaves split at x = 0 (x <= 0 in front), clusters 0 and 1, 3 surfaces.
struct Lumps {
    Bytes nodes = ints_record({0, -2, -1}, 24);
    Bytes leaves = [] {
        Bytes b = leaf_record(0, {0, 0, 0}, {64, 64, 64}, 0, 2);
        Bytes more = leaf_record(1, {-64, 0, 0}, {0, 64, 64}, 2, 1);
        b.insert(b.end(), more.begin(), more.end());
        return b;
    }();
    Bytes leaf_surfaces = ints_record({0, 2, 1});
    Bytes vis = Record().i32(2).i32(1).u8(0x01).u8(0x02).bytes;

    Result<Visibility> read(std::size_t planes = 1, std::size_t surfaces = 3) const {
        return read_visibility({nodes, leaves, leaf_surfaces, vis}, planes, surfaces);
    }
};

const std::vector<BspPlane> PLANES = {{Vec3(-1, 0, 0), 0.0f}};

TEST(Visibility, ReadsTreeAndPvs) {
    auto vis = Lumps().read();
    ASSERT_TRUE(vis) << vis.error().full();
    ASSERT_EQ(vis->nodes.size(), 1u);
    EXPECT_EQ(vis->nodes[0].children, (std::array<std::int32_t, 2>{-2, -1}));
    ASSERT_EQ(vis->leaves.size(), 2u);
    EXPECT_EQ(vis->leaves[0].surfaces, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(vis->leaves[1].mins, Vec3(-64, 0, 0));
    EXPECT_EQ(vis->pvs, (Bytes{0x01, 0x02}));
    EXPECT_EQ(vis->cluster_count, 2u);
    EXPECT_EQ(vis->bytes_per_cluster, 1u);
    EXPECT_EQ(vis->surface_count, 3u);
}

TEST(Visibility, EmptyLumpsGiveEmptyVisibility) {
    for (int which = 0; which < 3; ++which) {
        Lumps l;
        (which == 0 ? l.nodes : which == 1 ? l.leaves : l.vis).clear();
        l.leaf_surfaces = ints_record({99});  // not read at all
        auto vis = l.read();
        ASSERT_TRUE(vis) << vis.error().full();
        EXPECT_TRUE(vis->nodes.empty() && vis->leaves.empty() && vis->pvs.empty());
        EXPECT_EQ(cluster_at_point(*vis, Vec3(1, 1, 1), PLANES), std::nullopt);
        EXPECT_EQ(visible_surfaces(*vis, 0), std::nullopt);
    }
}

TEST(Visibility, AcceptsZeroClustersAndWideRows) {
    Lumps l;
    l.vis = Record().i32(0).i32(0).bytes;
    l.leaves = leaf_record(-1, {0, 0, 0}, {1, 1, 1}, 0, 0);
    l.nodes = ints_record({0, -1, -1}, 24);
    EXPECT_TRUE(l.read());
    Lumps wide;
    wide.vis = Record().i32(2).i32(3).zeros(6).bytes;
    EXPECT_TRUE(wide.read());
}

TEST(Visibility, Failures) {
    struct Case {
        std::string what;
        std::function<void(Lumps&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"node size", [](Lumps& l) { l.nodes.resize(35); }, "Invalid visibility record size"},
        {"leaf size", [](Lumps& l) { l.leaves.resize(50); }, "Invalid visibility record size"},
        {"leaf surface size", [](Lumps& l) { l.leaf_surfaces.resize(5); }, "Invalid visibility record size"},
        {"short header", [](Lumps& l) { l.vis.resize(7); }, "Truncated visibility header"},
        {"negative clusters", [](Lumps& l) { l.vis = Record().i32(-1).i32(1).bytes; }, "Integer conversion out of range"},
        {"negative row", [](Lumps& l) { l.vis = Record().i32(1).i32(-1).bytes; }, "Integer conversion out of range"},
        {"too many clusters", [](Lumps& l) { l.vis = Record().i32(1'000'001).i32(0).bytes; }, "Invalid PVS dimensions"},
        {"row too short for 9 clusters", [](Lumps& l) { l.vis = Record().i32(9).i32(1).zeros(9).bytes; },
         "Invalid PVS dimensions"},
        {"one byte too many", [](Lumps& l) { l.vis.push_back(0); }, "Invalid PVS dimensions"},
        {"huge rows", [](Lumps& l) { l.vis = Record().i32(1'000'000).i32(0x7FFFFFFF).bytes; }, "Invalid PVS dimensions"},
        {"node plane", [](Lumps& l) { l.nodes = ints_record({1, -1, -2}, 24); }, "Invalid BSP node plane"},
        {"negative node plane", [](Lumps& l) { l.nodes = ints_record({-1, -1, -2}, 24); }, "Integer conversion out of range"},
        {"leaf cluster -2", [](Lumps& l) { l.leaves = leaf_record(-2, {0, 0, 0}, {1, 1, 1}, 0, 0); }, "Invalid leaf cluster"},
        {"leaf cluster 2", [](Lumps& l) { l.leaves = leaf_record(2, {0, 0, 0}, {1, 1, 1}, 0, 0); }, "Invalid leaf cluster"},
        {"inverted leaf", [](Lumps& l) { l.leaves = leaf_record(0, {0, 0, 2}, {1, 1, 1}, 0, 0); }, "Inverted leaf bounds"},
        {"negative span", [](Lumps& l) { l.leaves = leaf_record(0, {0, 0, 0}, {1, 1, 1}, -1, 1); }, "Integer conversion out of range"},
        {"span past end", [](Lumps& l) { l.leaves = leaf_record(0, {0, 0, 0}, {1, 1, 1}, 2, 2); }, "Invalid leaf face span"},
        {"huge span", [](Lumps& l) { l.leaves = leaf_record(0, {0, 0, 0}, {1, 1, 1}, 0x7FFFFFFF, 0x7FFFFFFF); },
         "Invalid leaf face span"},
        {"leaf face", [](Lumps& l) { l.leaf_surfaces = ints_record({0, 3, 1}); }, "Invalid leaf face"},
        {"negative leaf face", [](Lumps& l) { l.leaf_surfaces = ints_record({0, -3, 1}); }, "Integer conversion out of range"},
        {"node child", [](Lumps& l) { l.nodes = ints_record({0, 1, -1}, 24); }, "Invalid BSP child"},
        {"leaf child", [](Lumps& l) { l.nodes = ints_record({0, -3, -1}, 24); }, "Invalid BSP child"},
        {"most negative child", [](Lumps& l) { l.nodes = ints_record({0, INT32_MIN, -1}, 24); }, "Invalid BSP child"},
        // Several faults at once: the first in file order decides.
        {"bad leaf face, then a negative one", [](Lumps& l) { l.leaf_surfaces = ints_record({3, -3, 1}); }, "Invalid leaf face"},
        {"negative leaf face, then a bad one", [](Lumps& l) { l.leaf_surfaces = ints_record({-3, 3, 1}); },
         "Integer conversion out of range"},
        {"bad leaf face in the second leaf", [](Lumps& l) { l.leaf_surfaces = ints_record({0, 2, 3}); }, "Invalid leaf face"},
        {"bad node plane, then a negative one",
         [](Lumps& l) {
             l.nodes = ints_record({1, -1, -2}, 24);
             l.nodes.resize(72);
             l.nodes[36] = l.nodes[37] = l.nodes[38] = l.nodes[39] = 0xFF;
         },
         "Invalid BSP node plane"},
        {"negative node plane, then a bad one",
         [](Lumps& l) {
             l.nodes = ints_record({-1, -1, -2}, 24);
             l.nodes.resize(72);
             l.nodes[36] = 1;
         },
         "Integer conversion out of range"},
        {"node plane before a bad child", [](Lumps& l) { l.nodes = ints_record({1, 5, -1}, 24); }, "Invalid BSP node plane"},
    };
    for (const auto& c : cases) {
        Lumps l;
        c.change(l);
        auto vis = l.read();
        ASSERT_FALSE(vis) << c.what;
        EXPECT_EQ(vis.error().full(), c.message) << c.what;
    }
}

TEST(Visibility, ClusterAtPoint) {
    const auto vis = Lumps().read().value();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec3 point;
        std::optional<std::int32_t> cluster;
    };
    const Case cases[] = {
        {Vec3(8, 8, 8), 0},
        {Vec3(-8, 8, 8), 1},
        {Vec3(0, 8, 8), 1},  // on the plane: front
        {Vec3(8, 8, 64.5f), 0},
        {Vec3(8, -0.5f, 8), 0},
        {Vec3(8, 8, 65.5f), std::nullopt},
        {Vec3(-65.5f, 8, 8), std::nullopt},
        {Vec3(8, inf, 8), std::nullopt},
        {Vec3(std::nanf(""), 8, 8), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cluster_at_point(vis, c.point, PLANES), c.cluster) << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST(Visibility, LeafWithoutClusterAndCyclicTreeGiveNone) {
    Lumps l;
    l.leaves = leaf_record(-1, {0, 0, 0}, {64, 64, 64}, 0, 0);
    l.nodes = ints_record({0, -1, -1}, 24);
    EXPECT_EQ(cluster_at_point(l.read().value(), Vec3(8, 8, 8), PLANES), std::nullopt);

    Lumps cyclic;
    Bytes nodes = ints_record({0, 1, 1}, 24);
    Bytes second = ints_record({0, 0, 0}, 24);
    nodes.insert(nodes.end(), second.begin(), second.end());
    cyclic.nodes = nodes;
    EXPECT_EQ(cluster_at_point(cyclic.read().value(), Vec3(8, 8, 8), PLANES), std::nullopt);
}

TEST(Visibility, VisibleSurfaces) {
    Lumps l;
    // Three leaves: cluster 0 (surfaces 0, 2), cluster 1 (surface 1), none (surface 1 again).
    Bytes third = leaf_record(-1, {0, 0, 0}, {1, 1, 1}, 2, 1);
    l.leaves.insert(l.leaves.end(), third.begin(), third.end());
    const Bytes rows[] = {
        Record().i32(2).i32(1).u8(0x01).u8(0x02).bytes,  // each sees itself
        Record().i32(2).i32(1).u8(0x02).u8(0x00).bytes,  // own bits clear; 0 sees 1
    };
    struct Case {
        int pvs;
        std::optional<std::int32_t> cluster;
        std::optional<Bytes> flags;
    };
    const Case cases[] = {
        {0, 0, Bytes{1, 0, 1}},        {0, 1, Bytes{0, 1, 0}},        {1, 0, Bytes{1, 1, 1}},
        {1, 1, Bytes{0, 1, 0}},        {0, std::nullopt, std::nullopt}, {0, 2, std::nullopt},
        {0, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        l.vis = rows[c.pvs];
        EXPECT_EQ(visible_surfaces(l.read().value(), c.cluster), c.flags) << c.pvs << " " << c.cluster.value_or(-9);
    }
}

// The visible set written into kept storage equals the returned one; without
// a valid cluster the storage keeps what it held.
TEST(Visibility, VisibleSurfacesIntoKeptStorage) {
    const Visibility vis = Lumps().read().value();
    std::vector<std::uint8_t> flags = {7, 7, 7, 7, 7};
    const struct {
        std::optional<std::int32_t> cluster;
        bool valid;
        std::vector<std::uint8_t> flags;
    } cases[] = {
        {0, true, {1, 0, 1}},         {1, true, {0, 1, 0}}, {std::nullopt, false, {0, 1, 0}},
        {5, false, {0, 1, 0}},        {0, true, {1, 0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visible_surfaces_into(vis, c.cluster, flags), c.valid) << c.cluster.value_or(-9);
        EXPECT_EQ(flags, c.flags) << c.cluster.value_or(-9);
        if (c.valid) {
            EXPECT_EQ(visible_surfaces(vis, c.cluster), c.flags);
        }
    }
}

}  // namespace
}  // namespace orr
