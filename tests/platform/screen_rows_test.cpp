// The in-place row flip of a read-back and the headless screen size.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless.hpp"

namespace orr::platform {
namespace {

struct FlipCase {
    std::uint32_t width;
    std::uint32_t height;
    // The row index found at each position after the flip.
    std::vector<std::uint8_t> rows_after;
};

TEST(FlipRows, SwapsRowPairsAndLeavesTheMiddleRow) {
    const FlipCase cases[] = {
        {2, 0, {}},
        {2, 1, {0}},
        {2, 2, {1, 0}},
        {1, 3, {2, 1, 0}},
        {3, 4, {3, 2, 1, 0}},
        {2, 5, {4, 3, 2, 1, 0}},
    };
    for (const FlipCase& c : cases) {
        // Every byte holds its row index, alpha included, so any moved or
        // altered byte shows.
        std::vector<std::uint8_t> pixels;
        for (std::uint32_t y = 0; y < c.height; ++y) pixels.insert(pixels.end(), std::size_t{c.width} * 4, y);
        flip_rows_in_place(pixels, c.width, c.height);
        ASSERT_EQ(pixels.size(), std::size_t{c.width} * c.height * 4);
        for (std::uint32_t y = 0; y < c.height; ++y)
            for (std::size_t i = 0; i < std::size_t{c.width} * 4; ++i)
                ASSERT_EQ(pixels[y * c.width * 4 + i], c.rows_after[y]) << c.width << " x " << c.height << " row " << y;
    }
}

TEST(FlipRows, ABufferShorterThanTheImageIsLeftAlone) {
    std::vector<std::uint8_t> pixels{1, 1, 1, 1, 2, 2, 2, 2};
    flip_rows_in_place(pixels, 1, 3);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST(NullGpuScreen, SizeFollowsTheShellWithoutAReadBack) {
    HeadlessShell shell;
    EXPECT_EQ(shell.gpu().screen_size(), glm::uvec2(1200, 680));
    shell.request_window_size(640, 360);
    EXPECT_EQ(shell.gpu().screen_size(), shell.screen_size());
    EXPECT_EQ(shell.gpu().screen_size(), glm::uvec2(640, 360));
}

}  // namespace
}  // namespace orr::platform
