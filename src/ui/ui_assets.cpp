#include "ui/ui_assets.hpp"

#include <algorithm>
#include <cmath>

#include "assets/asset_pack.hpp"
#include "materials/texture.hpp"
#include "ui/ui_layout.hpp"

namespace orr {

namespace {

// The GPU the cached bundle's textures belong to; only compared, never used.
struct UiAssetsCache {
    const platform::Gpu* gpu = nullptr;
    std::shared_ptr<const UiAssets> bundle;
};
thread_local UiAssetsCache ui_cache;

constexpr float PANEL_BORDER = 16.0f;
constexpr platform::Color UNTINTED{1.0f, 1.0f, 1.0f, 1.0f};
constexpr platform::Color BAR_BACK{0.12f, 0.04f, 0.05f, 0.9f};
constexpr platform::Color BAR_FILL{0.65f, 0.16f, 0.21f, 0.9f};

}  // namespace

Result<platform::Texture> load_ui_texture(platform::Gpu& gpu, AssetPack& pack, std::string_view path) {
    const TextureImage image = TRY(decode_texture_file(pack, path));
    return gpu.create_texture(image.width, image.height, image.pixels, {.filter = platform::TextureFilter::Linear});
}

Result<std::shared_ptr<const UiAssets>> load_ui_assets(platform::Gpu& gpu, AssetPack& pack) {
    // A bundle made on another GPU cannot be drawn here: it is replaced.
    if (ui_cache.bundle && ui_cache.gpu == &gpu) return ui_cache.bundle;
    auto bundle = std::make_shared<UiAssets>();
    BitmapFont* fonts[] = {&bundle->asrafel, &bundle->verdana_12, &bundle->courier_14};
    for (std::size_t i = 0; i < UI_FONT_NAMES.size(); ++i) *fonts[i] = TRY(load_bitmap_font(gpu, pack, UI_FONT_NAMES[i]));
    platform::Texture* textures[] = {&bundle->left_frame,   &bundle->right_frame, &bundle->talk_menu,
                                     &bundle->plaque,       &bundle->plaque_hover, &bundle->back_tile,
                                     &bundle->pause_watch,  &bundle->mouse_arrow, &bundle->hslider_next};
    for (std::size_t i = 0; i < UI_TEXTURE_PATHS.size(); ++i)
        *textures[i] = TRY(load_ui_texture(gpu, pack, UI_TEXTURE_PATHS[i]));
    ui_cache.bundle.reset();  // the old bundle's textures go before the new one is kept
    ui_cache = {&gpu, std::move(bundle)};
    return ui_cache.bundle;
}

void drop_ui_assets_cache() { ui_cache = {}; }

Result<std::shared_ptr<const UiAssets>> load_ui_assets_if_present(platform::Gpu& gpu, AssetPack& pack) {
    if (!asset_exists(pack, "fonts/" + std::string(MAIN_FONT) + ".rudodifont")) return std::make_shared<const UiAssets>();
    return load_ui_assets(gpu, pack);
}

void draw_framed_panel(platform::Gpu& gpu, const platform::Texture& texture, const platform::Rect& rect) {
    if (!texture.valid()) return;
    const auto tw = static_cast<float>(texture.width());
    const auto th = static_cast<float>(texture.height());
    // A texture smaller than two rims splits in the middle.
    const float bx = std::min(PANEL_BORDER, tw / 2.0f);
    const float by = std::min(PANEL_BORDER, th / 2.0f);
    const float cw = std::min(rect.w / 4.0f, PANEL_BORDER);
    const float ch = std::min(rect.h / 4.0f, PANEL_BORDER);
    const float src_x[4] = {0.0f, bx, tw - bx, tw};
    const float src_y[4] = {0.0f, by, th - by, th};
    const float dst_x[4] = {rect.x, rect.x + cw, rect.x + rect.w - cw, rect.x + rect.w};
    const float dst_y[4] = {rect.y, rect.y + ch, rect.y + rect.h - ch, rect.y + rect.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            platform::QuadDraw quad;
            quad.texture = &texture;
            quad.source = {src_x[col], src_y[row], src_x[col + 1] - src_x[col], src_y[row + 1] - src_y[row]};
            quad.dest = {dst_x[col], dst_y[row], dst_x[col + 1] - dst_x[col], dst_y[row + 1] - dst_y[row]};
            quad.tint = UNTINTED;
            if (quad.dest.w <= 0.0f || quad.dest.h <= 0.0f || quad.source.w <= 0.0f || quad.source.h <= 0.0f) continue;
            gpu.draw_quad(quad);
        }
    }
}

void draw_scaled_text(platform::Gpu& gpu, glm::vec2 screen, const UiAssets& bundle, std::string_view text,
                      float progress) {
    const float u = ui_scale(screen);
    const float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    const float width = std::min(280.0f * u, std::max(screen.x - 64.0f * u, 1.0f));
    const float left = (screen.x - width) / 2.0f;
    draw_framed_panel(gpu, bundle.talk_menu, {left - 22.0f * u, 12.0f * u, width + 44.0f * u, 48.0f * u});
    const float m = measure_bitmap_text(bundle.asrafel, text, 18.0f * u, 0.0f);
    const float size = std::min(width / std::max(m, 1.0f), 1.0f) * 18.0f * u;
    draw_shadowed_text(gpu, bundle.asrafel, text, left, 30.0f * u, size, UNTINTED);
    gpu.fill_rect({left, 39.0f * u, width, 7.0f * u}, BAR_BACK);
    gpu.fill_rect({left, 39.0f * u, width * p, 7.0f * u}, BAR_FILL);
}

}  // namespace orr
