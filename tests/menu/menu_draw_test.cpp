#include "menu/menu_draw.hpp"

#include <gtest/gtest.h>

#include "menu/menu_set.hpp"
#include "ui/recording_gpu.hpp"

namespace orr {
namespace {

platform::Texture texture(test::RecordingGpu& gpu, std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> pixels(std::size_t{w} * h * 4, 255);
    return *gpu.create_texture(w, h, pixels);
}

TEST(MenuDraw, SlotPreviewsCoverTheirBoxAndKeepTheirShape) {
    test::RecordingGpu gpu;
    MenuSet set;
    set.slots[0].preview = texture(gpu, 320, 240);
    set.slots[1].preview = texture(gpu, 100, 100);
    const TextTransform unit{{0.0f, 0.0f}, 1.0f};
    struct Case {
        std::size_t slot;
        MenuRect box;
        platform::Rect source;
    };
    for (const Case& c : {Case{0, {0.0f, 0.0f, 60.0f, 60.0f}, {40.0f, 0.0f, 240.0f, 240.0f}},
                          Case{1, {0.0f, 0.0f, 100.0f, 50.0f}, {0.0f, 25.0f, 100.0f, 50.0f}}}) {
        gpu.clear_log();
        draw_slot_preview(gpu, set, unit, c.slot, c.box);
        ASSERT_EQ(gpu.quads.size(), 1u);
        EXPECT_EQ(gpu.quads[0].source, c.source);
        EXPECT_EQ(gpu.quads[0].dest, (platform::Rect{c.box.x, c.box.y, c.box.w, c.box.h}));
    }
    // Without a picture: a black box (and its text, which needs the fonts).
    gpu.clear_log();
    set.slots[2].map = "Empty slot";
    draw_slot_preview(gpu, set, unit, 2, {10.0f, 10.0f, 20.0f, 20.0f});
    ASSERT_EQ(gpu.fills.size(), 1u);
    EXPECT_EQ(gpu.fills[0].color, (platform::Color{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(MenuDraw, ShiftedSaveCoversAreClippedToTheirView) {
    test::RecordingGpu gpu;
    MenuSet set;
    MenuWidget cover;
    cover.class_name = "Label";
    cover.keys["name"] = {"bigcover_left"};
    cover.keys["shader"] = {"ui/load/cover"};
    cover.rect = {100.0f, 50.0f, 80.0f, 40.0f};
    set.menus["loadsave"] = {cover};
    set.textures.emplace("ui/load/cover", texture(gpu, 64, 32));
    const TextTransform unit{{0.0f, 0.0f}, 1.0f};
    draw_save_widget_image(gpu, set, unit, "bigcover_left", -81.0f, cover.rect);
    EXPECT_TRUE(gpu.quads.empty());
    draw_save_widget_image(gpu, set, unit, "bigcover_left", 40.0f, cover.rect);
    ASSERT_EQ(gpu.quads.size(), 1u);
    EXPECT_EQ(gpu.quads[0].source, (platform::Rect{0.0f, 0.0f, 32.0f, 32.0f}));  // the left half of the image
    EXPECT_EQ(gpu.quads[0].dest, (platform::Rect{140.0f, 50.0f, 40.0f, 40.0f}));  // in the right half of the view
}

TEST(MenuDraw, SlidersAndImagesByLowerCaseName) {
    test::RecordingGpu gpu;
    MenuSet set;
    set.textures.emplace("ui/control/hslider_bar", texture(gpu, 64, 8));
    set.textures.emplace("ui/control/hslider_indicator", texture(gpu, 32, 64));
    const TextTransform unit{{0.0f, 0.0f}, 1.0f};
    struct Case {
        float fraction;
        float indicator_x;
    };
    for (const Case& c : {Case{-0.5f, 0.0f}, Case{1.5f, 192.0f}, Case{0.5f, 96.0f}}) {
        gpu.clear_log();
        draw_slider(gpu, set, unit, {0.0f, 0.0f, 200.0f, 16.0f}, c.fraction);
        ASSERT_EQ(gpu.quads.size(), 2u);
        EXPECT_EQ(gpu.quads[0].dest, (platform::Rect{0.0f, 4.0f, 200.0f, 8.0f}));
        EXPECT_EQ(gpu.quads[1].dest, (platform::Rect{c.indicator_x, 0.0f, 8.0f, 16.0f}));
    }
    gpu.clear_log();
    draw_ui_texture(gpu, set, unit, "UI/Control/HSlider_Bar", {1.0f, 2.0f, 3.0f, 4.0f}, 0.5f);
    draw_ui_texture(gpu, set, unit, "ui/missing", {1.0f, 2.0f, 3.0f, 4.0f}, 1.0f);
    ASSERT_EQ(gpu.quads.size(), 1u);
    EXPECT_EQ(gpu.quads[0].tint.a, 0.5f);
}

TEST(MenuDraw, TheSettingsTitleBarFollowsTheFocusedGroup) {
    MenuSet set;
    MenuWidget video;
    video.class_name = "Button";
    video.keys["mouseentercmd"] = {"widgetcommand TitleBar shader ui/control/head_2_video\\n"};
    video.rect = {60.0f, 100.0f, 200.0f, 36.0f};
    set.menus["controls"] = {video};
    std::vector<MenuItem> items(2);
    items[0].action = MenuAction::plain(MenuActionKind::Back);
    items[0].rect = {0.0f, 0.0f, 10.0f, 10.0f};
    items[1].action = MenuAction::open_page(MenuPageKind::Video);
    items[1].rect = video.rect;
    const MenuPage settings{MenuPageKind::Settings, 0};
    EXPECT_EQ(title_bar_image(set, settings, items, 1, "own"), "ui/control/head_2_video");
    EXPECT_EQ(title_bar_image(set, settings, items, 0, "own"), "own");
    EXPECT_EQ(title_bar_image(set, settings, items, std::nullopt, "own"), "own");
    set.mouse_mode = true;  // in mouse mode over no item nothing is highlighted
    EXPECT_EQ(highlighted_item(set, items, std::nullopt), std::nullopt);
    set.mouse_mode = false;
    set.focus = 1;
    EXPECT_EQ(highlighted_item(set, items, 0), 1u);
}

}  // namespace
}  // namespace orr
