#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hud/hud_overlay.hpp"
#include "hud/toy_pickups.hpp"

namespace orr {
namespace {

TEST(HudLayout, GaugeScaleKeepsItsOwnLowerLimit) {
    struct Case {
        glm::vec2 screen;
        float scale;
    };
    const Case cases[] = {
        {{1920.0f, 1080.0f}, 1.2f},
        {{1280.0f, 1024.0f}, 1024.0f / 900.0f},
        {{800.0f, 600.0f}, 600.0f / 900.0f},
        // The height limit stops at 0.55, below the interface scale's 0.6.
        {{500.0f, 400.0f}, 0.55f},
        {{300.0f, 400.0f}, 300.0f / 900.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(hud_gauge_scale(c.screen), c.scale) << c.screen.x;
    const GaugeLayout g = layout_gauges({1920.0f, 1080.0f});
    EXPECT_FLOAT_EQ(g.left_x, 28.8f);
    EXPECT_FLOAT_EQ(g.right_x, 1862.4f);
    EXPECT_FLOAT_EQ(g.top, 541.2f);
}

TEST(HudLayout, ToyWheelCells) {
    const ToyWheelLayout big = layout_toy_wheel({1920.0f, 1080.0f});
    EXPECT_FLOAT_EQ(big.panel_width, 900.0f);
    EXPECT_FLOAT_EQ(big.cell_height, 160.0f);
    EXPECT_FLOAT_EQ(big.cell_width, 172.0f);
    EXPECT_FLOAT_EQ(big.top, 390.0f);
    EXPECT_FLOAT_EQ(big.bottom, 720.0f);
    EXPECT_EQ(big.cells[0], glm::vec2(510.0f, 390.0f));
    EXPECT_EQ(big.cells[7], glm::vec2(874.0f, 560.0f));
    EXPECT_EQ(big.cells[9], glm::vec2(510.0f + 4.0f * 182.0f, 560.0f));

    const ToyWheelLayout small = layout_toy_wheel({800.0f, 600.0f});
    EXPECT_FLOAT_EQ(small.panel_width, 752.0f);
    EXPECT_FLOAT_EQ(small.cell_height, 138.0f);
    EXPECT_FLOAT_EQ(small.cell_width, 142.4f);
    EXPECT_FLOAT_EQ(small.left, 24.0f);
    EXPECT_FLOAT_EQ(small.top, 172.0f);
    EXPECT_FLOAT_EQ(small.bottom, 458.0f);
    // Never narrower than 400 or shorter than 100 a cell.
    const ToyWheelLayout tiny = layout_toy_wheel({320.0f, 240.0f});
    EXPECT_FLOAT_EQ(tiny.panel_width, 400.0f);
    EXPECT_FLOAT_EQ(tiny.cell_height, 100.0f);
}

TEST(HudLayout, DeathPanel) {
    const DeathPanelLayout p = layout_death_panel({1920.0f, 1080.0f});
    EXPECT_FLOAT_EQ(p.width, 528.0f);
    EXPECT_FLOAT_EQ(p.left, 696.0f);
    EXPECT_FLOAT_EQ(p.top, 367.2f);
    EXPECT_FLOAT_EQ(p.height, 174.0f);
}

TEST(HudTexts, TimersNameTheFirstPowerAndRoundUp) {
    Stats stats;
    EXPECT_FALSE(power_up_timer_text(stats));
    stats.powers.rage = 0.2f;
    stats.powers.tea = 30.0f;
    EXPECT_EQ(power_up_timer_text(stats), "Rage Box  1s");
    stats.powers.rage = 0.0f;
    EXPECT_EQ(power_up_timer_text(stats), "Grasshopper Tea  30s");
    stats.powers.tea = 0.0f;
    stats.invisible = 11.3f;
    EXPECT_EQ(power_up_timer_text(stats), "Darkened Orrimond  12s");

    EXPECT_FALSE(time_line_text(stats));
    stats.powers.recharge = 4.0f;
    EXPECT_FALSE(time_line_text(stats));
    stats.selected = 9;
    EXPECT_EQ(time_line_text(stats), "Watch ready in 4s");
    stats.powers.stopped = 2.1f;
    EXPECT_EQ(time_line_text(stats), "Time stopped  3s");
}

TEST(HudTexts, SchoolItemsInTheirOrder) {
    SchoolItems items;
    EXPECT_EQ(school_items_line(items), "");
    items.star = true;
    items.mushroom = true;
    items.potion = true;
    EXPECT_EQ(school_items_line(items), "Mushroom / Drink Me potion / Lucky Star");
}

TEST(ToyPickups, BobTurnAndFilters) {
    const std::vector<PickupSpot> pickups{
        {"demo:1", TOY_PICKUP_KIND, 1, {0.0f, 0.0f, 10.0f}},
        {"demo:2", TOY_PICKUP_KIND, 2, {1500.0f, 0.0f, 0.0f}},
        {"demo:3", TOY_PICKUP_KIND, 3, {1500.1f, 0.0f, 0.0f}},
        {"demo:4", 0, 0, {0.0f, 0.0f, 0.0f}},
        {"demo:5", TOY_PICKUP_KIND, 5, {0.0f, 0.0f, 0.0f}},
    };
    const std::set<std::string> taken{"demo:5"};
    const std::vector<ToyPlacement> at_zero = toy_pickup_placements(pickups, taken, Vec3(0.0f), 0.0f);
    ASSERT_EQ(at_zero.size(), 2u);
    EXPECT_EQ(at_zero[0].toy, 1u);
    EXPECT_EQ(at_zero[0].position, Vec3(0.0f, 0.0f, 54.0f));
    EXPECT_EQ(at_zero[0].yaw, 0.0f);
    EXPECT_EQ(at_zero[1].toy, 2u);
    const float quarter = std::numbers::pi_v<float> / 4.0f;
    const std::vector<ToyPlacement> high = toy_pickup_placements(pickups, taken, Vec3(0.0f), quarter);
    EXPECT_FLOAT_EQ(high[0].position.z, 56.0f);
    EXPECT_FLOAT_EQ(high[0].yaw, 0.6f * quarter);
    std::vector<std::size_t> drawn;
    draw_toy_pickups(pickups, {}, Vec3(0.0f), 1.0f, [&](const ToyPlacement& p) { drawn.push_back(p.toy); });
    EXPECT_EQ(drawn, (std::vector<std::size_t>{1, 2, 5}));
}

}  // namespace
}  // namespace orr
