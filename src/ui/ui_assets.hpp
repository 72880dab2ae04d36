// The bundle of fonts and textures that menus, HUD, dialogue box and console
// share. Loaded once per thread and cached; the cache must be dropped before
// the GPU that made its textures goes (UiAssetsCacheScope does it).
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include <glm/vec2.hpp>

#include "core/error.hpp"
#include "platform/gpu.hpp"
#include "ui/bitmap_font.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::string_view MAIN_FONT = "asrafel";
inline constexpr std::array<std::string_view, 3> UI_FONT_NAMES = {MAIN_FONT, "verdana-12", "courier-14"};
inline constexpr std::array<std::string_view, 9> UI_TEXTURE_PATHS = {
    "ui/dialog/leftframe.tga",     "ui/dialog/rightframe.tga",       "gfx/2d/talkmenu.tga",
    "ui/buttons/plaque.tga",       "ui/buttons/plaque_hover.tga",    "gfx/2d/backtile.tga",
    "ui/pausewatch/pausewatch.tga", "gfx/2d/mouse_arrow.tga",        "ui/control/hslider_next.tga",
};

// Members in loading order. A default bundle has glyphless fonts and no
// textures: its text and panels draw nothing.
struct UiAssets {
    BitmapFont asrafel;
    BitmapFont verdana_12;
    BitmapFont courier_14;
    platform::Texture left_frame;
    platform::Texture right_frame;
    platform::Texture talk_menu;
    platform::Texture plaque;
    platform::Texture plaque_hover;
    platform::Texture back_tile;
    platform::Texture pause_watch;
    platform::Texture mouse_arrow;
    platform::Texture hslider_next;
};

// The cached bundle when this thread has one for this GPU; else loads every
// member in order and caches the bundle. The first failure is returned and
// nothing is cached, so a later call tries again.
Result<std::shared_ptr<const UiAssets>> load_ui_assets(platform::Gpu& gpu, AssetPack& pack);
void drop_ui_assets_cache();

// Packs made for other checks carry no interface bundle at all: they get an
// empty one (text and panels draw nothing). A pack that has the main font
// must load the whole bundle.
Result<std::shared_ptr<const UiAssets>> load_ui_assets_if_present(platform::Gpu& gpu, AssetPack& pack);

// Drops the thread's cache when it goes: hold one no longer than the GPU.
struct UiAssetsCacheScope {
    UiAssetsCacheScope() = default;
    UiAssetsCacheScope(const UiAssetsCacheScope&) = delete;
    UiAssetsCacheScope& operator=(const UiAssetsCacheScope&) = delete;
    ~UiAssetsCacheScope() { drop_ui_assets_cache(); }
};

// A decoded pack image as a texture with linear filtering.
Result<platform::Texture> load_ui_texture(platform::Gpu& gpu, AssetPack& pack, std::string_view path);

// Nine slices: the texture's 16-pixel rim gives corners and edges, on screen
// at most a quarter of the rectangle each way; the middle stretches.
void draw_framed_panel(platform::Gpu& gpu, const platform::Texture& texture, const platform::Rect& rect);

// The top banner: a caption over a progress bar (boss health, survival time),
// on a screen of `screen` logical pixels.
void draw_scaled_text(platform::Gpu& gpu, glm::vec2 screen, const UiAssets& bundle, std::string_view text,
                      float progress);

}  // namespace orr
