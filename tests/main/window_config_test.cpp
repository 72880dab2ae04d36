// The window configuration shared by every window mode.
#include <gtest/gtest.h>

#include "main/window_modes.hpp"

namespace orr {
namespace {

TEST(WindowConfig, EveryField) {
    const platform::WindowConfig c = window_config();
    EXPECT_EQ(c.title, "Orrimond");
    EXPECT_EQ(c.width, 1200u);
    EXPECT_EQ(c.height, 680u);
    EXPECT_TRUE(c.high_dpi);
    EXPECT_FALSE(c.fullscreen);
    EXPECT_EQ(c.sample_count, 1u);
    EXPECT_TRUE(c.resizable);
    EXPECT_EQ(c.draw_vertex_capacity, 60000u);
    EXPECT_EQ(c.draw_index_capacity, 180000u);
    EXPECT_EQ(c.default_filter, platform::TextureFilter::Linear);
    EXPECT_FALSE(c.update_on_events);
}

}  // namespace
}  // namespace orr
