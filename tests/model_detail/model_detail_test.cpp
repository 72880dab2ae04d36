#include "model_detail/model_detail.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace orr {
namespace {

TEST(ModelDetail, KeptVertexCountsUseF32) {
    struct Case {
        std::uint32_t vertices, minimum;
        std::vector<std::uint32_t> kept;
    };
    const Case cases[] = {
        {16, 0, {15, 15, 14, 12, 9, 6}},
        {100, 0, {98, 95, 90, 80, 60, 40}},
        {1000, 0, {980, 950, 900, 800, 600, 400}},
        {100, 70, {98, 95, 90, 80, 70, 70}},
        {4, 0, {3, 3, 3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> kept;
        for (float f : DETAIL_FRACTIONS) kept.push_back(detail_kept_vertices(f, c.vertices, c.minimum));
        EXPECT_EQ(kept, c.kept) << c.vertices;
    }
}

// A fan around vertex 0 on a line of points; every vertex collapses onto the
// one before it.
struct Fan {
    std::vector<std::uint16_t> triangles;
    std::vector<std::vector<Vec3>> frames;
    std::vector<std::uint16_t> collapse;
};

Fan make_fan(std::uint16_t vertices) {
    Fan fan;
    for (std::uint16_t i = 1; i + 1 < vertices; ++i) fan.triangles.insert(fan.triangles.end(), {0, i, std::uint16_t(i + 1)});
    std::vector<Vec3> positions;
    for (std::uint16_t i = 0; i < vertices; ++i) positions.emplace_back(float(i), float(i * i) * 0.5f, 0.0f);
    fan.frames = {positions};
    fan.collapse.resize(vertices);
    for (std::uint16_t i = 0; i < vertices; ++i) fan.collapse[i] = i == 0 ? 0 : std::uint16_t(i - 1);
    return fan;
}

TEST(ModelDetail, FanOfSixteenGivesSixLevelsWithTheFirstTwoEqual) {
    Fan fan = make_fan(16);
    auto levels = build_model_detail(fan.triangles, fan.frames, fan.collapse, 0);
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(levels[0], levels[1]);
    // 15 kept vertices: the last triangle (0, 14, 15) collapses.
    EXPECT_EQ(levels[0].indices.size(), fan.triangles.size() - 3);
    const Vec3 d = fan.frames[0][15] - fan.frames[0][14];
    EXPECT_EQ(levels[0].error, std::sqrt(d.x * d.x + d.y * d.y));
    // The 6 kept vertices at the 0.40 fraction leave the fan's first four triangles.
    EXPECT_EQ(levels[5].indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}));
    for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_GE(levels[i].error, levels[i - 1].error);
}

TEST(ModelDetail, InputsThatGiveNoLevels) {
    struct Case {
        const char* what;
        Fan fan;
        std::uint32_t minimum;
    };
    Fan small = make_fan(15);
    Fan forward = make_fan(20);
    forward.collapse[5] = 7;
    Fan no_frames = make_fan(20);
    no_frames.frames.clear();
    Fan short_map = make_fan(20);
    short_map.collapse.pop_back();
    Fan untouched = make_fan(20);
    untouched.triangles = {0, 1, 2};
    const Case cases[] = {
        {"15 vertices", small, 0},
        {"minimum equals count", make_fan(20), 20},
        {"collapse pointing up", forward, 0},
        {"no frames", no_frames, 0},
        {"collapse map too short", short_map, 0},
        {"nothing removed", untouched, 0},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(build_model_detail(c.fan.triangles, c.fan.frames, c.fan.collapse, c.minimum).empty()) << c.what;
}

TEST(ModelDetail, LevelRemovingEveryTriangleIsLeftOut) {
    // One triangle among the top three vertices of 20: every fraction that
    // drops one of them removes the only triangle.
    Fan fan = make_fan(20);
    fan.triangles = {17, 18, 19};
    EXPECT_TRUE(build_model_detail(fan.triangles, fan.frames, fan.collapse, 0).empty());
}

TEST(ModelDetail, ErrorIsZeroWhenMergedVerticesCoincideAndTakesEveryFrame) {
    Fan fan = make_fan(16);
    std::vector<Vec3> same(16, Vec3(1.0f, 2.0f, 3.0f));
    fan.frames = {same};
    auto flat = build_model_detail(fan.triangles, fan.frames, fan.collapse, 0);
    ASSERT_FALSE(flat.empty());
    for (const auto& level : flat) EXPECT_EQ(level.error, 0.0f);
    // A second frame where vertex 15 sits 7 units from vertex 14.
    auto moved = same;
    moved[15].z += 7.0f;
    fan.frames = {same, moved};
    auto levels = build_model_detail(fan.triangles, fan.frames, fan.collapse, 0);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels[0].error, 7.0f);
}

TEST(ModelDetail, CollapseIgnoresTrailingIncompleteTriangle) {
    const std::vector<std::uint16_t> remap = {0, 1, 1, 3};
    EXPECT_EQ(collapse_triangles(std::vector<std::uint16_t>{0, 1, 3, 0, 1, 2, 3, 0}, remap),
              (std::vector<std::uint16_t>{0, 1, 3}));
    std::vector<Vec3> positions = {Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(std::nanf(""), 0.0f, 0.0f), Vec3(0.0f)};
    EXPECT_EQ(detail_error(remap, positions, 0.5f), 0.5f);
}

}  // namespace
}  // namespace orr
