#include "menu/menu_draw.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/text.hpp"
#include "menu/menu_pages.hpp"
#include "menu/menu_set.hpp"
#include "menu/menu_support.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

namespace {

constexpr std::array<std::string_view, 6> SLOT_BUTTON_NAMES{"Slot 1", "Slot 2", "Slot 3", "Slot 4", "Quick save",
                                                            "Autosave"};
constexpr std::array<std::string_view, 6> OVERWRITE_NAMES{"Quick save", "Automatic save", "Slot 1",
                                                          "Slot 2",     "Slot 3",         "Slot 4"};
constexpr platform::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

platform::Rect to_screen(const TextTransform& t, const MenuRect& r) {
    return {t.origin.x + t.scale * r.x, t.origin.y + t.scale * r.y, t.scale * r.w, t.scale * r.h};
}

const platform::Texture* menu_texture(const MenuSet& menus, std::string_view name) {
    const auto found = menus.textures.find(ascii_lower(name));
    return found == menus.textures.end() ? nullptr : &found->second;
}

void draw_text(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& t, std::string_view text,
               const MenuRect& r, float size, const platform::Color& colour, bool on_ink = false,
               const BitmapFont* font = nullptr) {
    if (!menus.ui) return;
    TextOptions options;
    options.pivot = {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    options.centre_on_ink = on_ink;
    draw_bitmap_text(gpu, font ? *font : menus.ui->asrafel, t, text, {r.x, r.y, r.w, r.h}, size, colour, 0.0f,
                     options);
}


bool glowing(std::string_view image, MenuPageKind page) {
    if (image.find("/glow") != std::string_view::npos || image.find("wick") != std::string_view::npos) return true;
    return page == MenuPageKind::Main && image.size() >= 12 && image.starts_with("ui/main/main") &&
           image.ends_with("_glow");
}

void draw_background(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& t, MenuPage page,
                     std::span<const MenuItem> items, std::optional<std::size_t> highlighted, double clock) {
    const std::string_view menu_name = page_menu_name(page.kind);
    const bool loadsave = menu_name == "loadsave";
    for (const MenuWidget& widget : menus.menu(menu_name)) {
        const std::string_view name = widget_value(widget, "name");
        if (widget.class_name == "Zurod3D") {
            if (!menus.preview_target.valid()) continue;
            platform::QuadDraw quad;
            quad.texture = &menus.preview_target.texture();
            quad.dest = to_screen(t, {356.0f, 105.0f, 231.0f, 289.0f});
            quad.tint = WHITE;
            quad.flip_y = true;
            gpu.draw_quad(quad);
            continue;
        }
        if (widget.class_name != "Label") continue;
        if (loadsave && (name.starts_with("LoadSaveShot") || name == "sepia1" || name == "BigSaveShot" ||
                         name == "bigcover_left" || name == "bigcover_black" || name == "bigcover_right")) {
            continue;
        }
        if (name == "MsgBackground" || name == "DiskFull") continue;
        const std::string_view group = widget_value(widget, "groupid");
        if (!group.empty() && !(group == "group_main" && page.kind == MenuPageKind::Settings) &&
            !(group == "group_page1" && page.kind == MenuPageKind::Credits)) {
            continue;
        }
        std::string_view image = widget_image(widget);
        if (page.kind == MenuPageKind::Settings && name == "TitleBar")
            image = title_bar_image(menus, page, items, highlighted, image);
        const float alpha = glowing(image, page.kind)
                                ? 0.15f + 0.15f * static_cast<float>(std::fabs(std::sin(3.0 * clock)))
                                : 1.0f;
        draw_ui_texture(gpu, menus, t, image, widget.rect, alpha);
        const std::string_view title = widget_value(widget, "title");
        if (!title.empty() && !(loadsave && (name == "DateTime" || name == "MapName" || name == "PageNum")))
            draw_widget(gpu, menus, t, widget, title, false);
    }
}

void draw_settings_row(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& t, MenuPageKind page,
                       const MenuItem& item, bool highlight) {
    const std::uint64_t row = item.action.index;
    const platform::Color title_colour = highlight ? MENU_TITLE_HIGHLIGHT : MENU_TITLE_COLOUR;
    if (item.linked) {
        const auto& [label, control] = *item.linked;
        draw_widget(gpu, menus, t, label, widget_value(label, "title"), highlight);
        const MenuRect r = control.rect;
        if (const auto fraction = settings_slider_fraction(menus, page, row)) draw_slider(gpu, menus, t, r, *fraction);
        if (const auto checked = settings_checkbox(menus, page, row)) {
            const std::string_view image =
                widget_value(control, *checked ? "checked_shader" : "unchecked_shader");
            if (const platform::Texture* texture = menu_texture(menus, image)) {
                const float tw = static_cast<float>(texture->width());
                const float th = static_cast<float>(texture->height());
                float k = std::min({r.h / th, r.w / tw, 1.0f});
                if (std::isnan(k)) k = r.h / th;
                draw_ui_texture(gpu, menus, t, image, {r.x, r.y + (r.h - k * th) / 2.0f, k * tw, k * th}, 1.0f);
            }
        }
        if (page == MenuPageKind::Video && row == 0) {
            const WindowSize size = WINDOW_SIZES[menus.controls.resolution % WINDOW_SIZES.size()];
            draw_widget(gpu, menus, t, control, fmt::format("{} x {}", size.width, size.height), highlight);
            for (const bool next : {false, true}) {
                const std::string_view image = next ? "ui/control/hslider_next" : "ui/control/hslider_prev";
                const platform::Texture* texture = menu_texture(menus, image);
                if (!texture) continue;
                const float tw = static_cast<float>(texture->width());
                const float th = static_cast<float>(texture->height());
                const float k = std::min(r.h / th, 1.0f);
                const float x = next ? r.x + r.w - k * tw : r.x;
                draw_ui_texture(gpu, menus, t, image, {x, r.y + (r.h - k * th) / 2.0f, k * tw, k * th}, 1.0f);
            }
        }
        return;
    }
    if (item.title.empty()) return;
    if (page == MenuPageKind::Controls && row < BINDING_COUNT) {
        MenuWidget list = binding_list_widget(menus);
        if (!list.keys.contains("fontjustify")) list.keys["fontjustify"] = {"left", "center"};
        const MenuRect r = item.rect;
        const float c = r.w / 3.0f;
        list.rect = {r.x, r.y, r.w - c, 26.0f};
        draw_widget(gpu, menus, t, list, item.title, highlight);
        const std::vector<std::string>& labels = menus.pad_view ? menus.controls.pad_bindings : menus.controls.bindings;
        list.rect = {r.x + r.w - c, r.y, c, 26.0f};
        draw_widget(gpu, menus, t, list, row < labels.size() ? labels[row] : std::string(), highlight);
        return;
    }
    if (!menus.ui) return;
    const bool checkbox_row = (page == MenuPageKind::Audio && row == 2) || (page == MenuPageKind::Controls && row == 39);
    const float tw = measure_bitmap_text(menus.ui->asrafel, item.title, 24.0f, 0.0f);
    const float width = checkbox_row ? item.rect.w - 38.0f : item.rect.w;
    draw_text(gpu, menus, t, item.title, {item.rect.x, item.rect.y, std::min(width, tw), 26.0f}, 24.0f, title_colour);
    if (const auto checked = settings_checkbox(menus, page, row)) {
        draw_ui_texture(gpu, menus, t, *checked ? "ui/control/checkbox_checked" : "ui/control/checkbox_unchecked",
                        {260.0f, item.rect.y + 5.0f, 16.0f, 16.0f}, 1.0f);
    }
    if (const auto fraction = settings_slider_fraction(menus, page, row))
        draw_slider(gpu, menus, t, {88.0f, item.rect.y + 26.0f, 200.0f, 16.0f}, *fraction);
}

void draw_loadsave_shots(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& t, double clock) {
    for (std::size_t n = 1; n <= DISPLAY_SLOT_COUNT; ++n)
        draw_slot_preview(gpu, menus, t, n - 1, save_widget(menus, "LoadSaveShot" + std::to_string(n)).rect);
    const MenuRect big = save_widget(menus, "BigSaveShot").rect;
    const SlideView slide = slide_view(menus, clock);
    draw_slot_preview(gpu, menus, t, slide.slot, big);
    draw_save_film(gpu, menus.save_screen, t, {big.x, big.y, big.w, big.h}, clock);
    draw_save_widget_image(gpu, menus, t, "bigcover_left", -190.0f * slide.opening, big);
    draw_save_widget_image(gpu, menus, t, "bigcover_right", 190.0f * slide.opening, big);
}

void draw_loadsave_buttons(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& t, MenuPage page,
                           std::span<const MenuItem> items, std::optional<std::size_t> highlighted, double clock) {
    const bool has_action = highlighted && *highlighted < items.size();
    const MenuActionKind action = has_action ? items[*highlighted].action.kind : MenuActionKind::None;
    for (std::size_t i = 0; i < DISPLAY_SLOT_COUNT; ++i) {
        const MenuWidget& button = save_widget(menus, "LoadButton" + std::to_string(i + 1));
        const bool lit = i == menus.selected_slot || (page.kind == MenuPageKind::LoadSave && i == menus.focus);
        if (lit) {
            draw_ui_texture(gpu, menus, t, widget_value(button, "hovershader"), button.rect,
                            0.9f + 0.1f * static_cast<float>(std::sin(3.14159265358979 * clock)));
        } else {
            draw_ui_texture(gpu, menus, t, widget_image(button), button.rect, 1.0f);
        }
        const MenuRect shot = save_widget(menus, "LoadSaveShot" + std::to_string(i + 1)).rect;
        const float x0 = i % 2 == 1 ? shot.x : button.rect.x + button.rect.w;
        draw_text(gpu, menus, t, SLOT_BUTTON_NAMES[i], {x0 + 3.0f, button.rect.y + 3.0f, 80.0f, 22.0f}, 16.0f,
                  SLOT_TEXT_COLOUR);
    }
    for (std::string_view name : {"PrevButton", "NextButton", "DeleteButton"}) {
        const MenuWidget& widget = save_widget(menus, name);
        draw_ui_texture(gpu, menus, t, widget_image(widget), widget.rect, 0.65f);
    }
    const SlideView slide = slide_view(menus, clock);
    draw_widget(gpu, menus, t, save_widget(menus, "PageNum"), "1", false);
    draw_widget(gpu, menus, t, save_widget(menus, "MapName"), menus.slots[slide.slot].map, false);
    std::string date = menus.slots[slide.slot].date;
    if (page.kind == MenuPageKind::LoadSave && has_action && action == MenuActionKind::Save) {
        date = menus.selected_slot == AUTO_DISPLAY_SLOT ? "Automatic save"
                                                        : save_button_caption(menus, "SaveButton", "Save Game");
    } else if (page.kind == MenuPageKind::LoadSave && has_action && action == MenuActionKind::Load) {
        date = save_button_caption(menus, "LoadingButton", "Load Game");
    }
    draw_widget(gpu, menus, t, save_widget(menus, "DateTime"), date, false);
}

void draw_confirmation(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& t, MenuPage page) {
    if (!menus.ui) return;
    draw_framed_panel(gpu, menus.ui->left_frame, to_screen(t, {100.0f, 165.0f, 220.0f, 153.0f}));
    draw_framed_panel(gpu, menus.ui->right_frame, to_screen(t, {320.0f, 165.0f, 220.0f, 153.0f}));
    std::string question;
    std::string_view second = "Choose No to return.";
    if (page.kind == MenuPageKind::ConfirmSave) {
        question = fmt::format("Replace {} with this game?", OVERWRITE_NAMES[page.argument % 6]);
    } else if (page.kind == MenuPageKind::ConfirmLoad) {
        question = "Replace this session with the saved game?";
    } else {
        question = fmt::format("Start a new {} game?", DIFFICULTY_NAMES[page.argument & 3]);
        second = "Your current game will be saved automatically.";
    }
    draw_text(gpu, menus, t, question, {112.0f, 182.0f, 416.0f, 36.0f}, 24.0f, MENU_TEXT_COLOUR);
    draw_text(gpu, menus, t, second, {114.0f, 222.0f, 412.0f, 25.0f}, 18.0f, MENU_TEXT_COLOUR);
}

void draw_credits(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& t) {
    MenuWidget area = credits_text_area(menus);
    const CreditsMetrics metrics = credits_line_metrics(menus);
    const MenuRect base = area.rect;
    for (std::size_t k = 0; k < metrics.visible; ++k) {
        const std::size_t line = menus.credits_offset + k;
        if (line >= menus.credits.size()) break;
        area.rect = {base.x, base.y + static_cast<float>(k) * metrics.pitch, base.w, metrics.line_height};
        draw_widget(gpu, menus, t, area, menus.credits[line], false);
    }
}

}  // namespace

TextTransform menu_screen_transform(glm::vec2 window) {
    float s = std::min(window.x / MENU_WIDTH, window.y / MENU_HEIGHT);
    if (std::isnan(s)) s = window.x / MENU_WIDTH;
    if (!(s > 0.001f)) s = 0.001f;
    return {{(window.x - MENU_WIDTH * s) / 2.0f, (window.y - MENU_HEIGHT * s) / 2.0f}, s};
}

glm::vec2 to_menu_point(const TextTransform& screen, glm::vec2 pixel) {
    return (pixel - screen.origin) / screen.scale;
}

bool menu_rect_holds(const MenuRect& r, glm::vec2 p) {
    return r.x <= p.x && p.x < r.x + r.w && r.y <= p.y && p.y < r.y + r.h;
}

std::optional<std::size_t> hovered_item(std::span<const MenuItem> items, glm::vec2 point) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (menu_rect_holds(items[i].rect, point)) return i;
    return std::nullopt;
}

std::optional<std::size_t> highlighted_item(const MenuSet& menus, std::span<const MenuItem> items,
                                            std::optional<std::size_t> hovered) {
    if (menus.mouse_mode) return hovered;
    if (menus.focus < items.size()) return menus.focus;
    return std::nullopt;
}

void draw_ui_texture(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& screen, std::string_view name,
                     const MenuRect& rect, float alpha) {
    const platform::Texture* texture = menu_texture(menus, name);
    if (!texture) return;
    platform::QuadDraw quad;
    quad.texture = texture;
    quad.dest = to_screen(screen, rect);
    quad.tint = {1.0f, 1.0f, 1.0f, alpha};
    gpu.draw_quad(quad);
}

glm::vec2 slider_indicator_size(const MenuSet& menus, const MenuRect& r) {
    const platform::Texture* texture = menu_texture(menus, "ui/control/hslider_indicator");
    if (!texture) return {r.h, r.h};
    const float tw = static_cast<float>(texture->width());
    const float th = static_cast<float>(texture->height());
    const float u = std::min(r.h / th, 1.0f);
    float w = std::min(tw * u, r.w);
    if (std::isnan(w)) w = tw * u;
    return {w, th * u};
}

void draw_slider(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& screen, const MenuRect& r,
                 float fraction) {
    const platform::Texture* bar = menu_texture(menus, "ui/control/hslider_bar");
    float c = r.h;
    if (bar) {
        const float bh = static_cast<float>(bar->height());
        c = std::min(bh, r.h);
        if (std::isnan(c)) c = bh;
    }
    draw_ui_texture(gpu, menus, screen, "ui/control/hslider_bar", {r.x, r.y + (r.h - c) / 2.0f, r.w, c}, 1.0f);
    const glm::vec2 size = slider_indicator_size(menus, r);
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    draw_ui_texture(gpu, menus, screen, "ui/control/hslider_indicator",
                    {r.x + t * (r.w - size.x), r.y + (r.h - size.y) / 2.0f, size.x, size.y}, 1.0f);
}

void draw_save_widget_image(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& screen,
                            std::string_view name, float dx, const MenuRect& view) {
    const MenuWidget& widget = save_widget(menus, name);
    const MenuRect r = widget.rect;
    const float left = std::max(r.x + dx, view.x);
    const float top = std::max(r.y, view.y);
    const float right = std::min(r.x + dx + r.w, view.x + view.w);
    const float bottom = std::min(r.y + r.h, view.y + view.h);
    if (!(right - left > 0.0f) || !(bottom - top > 0.0f)) return;
    const platform::Texture* texture = menu_texture(menus, widget_image(widget));
    if (!texture) return;
    const float tw = static_cast<float>(texture->width());
    const float th = static_cast<float>(texture->height());
    platform::QuadDraw quad;
    quad.texture = texture;
    quad.source = {(left - r.x - dx) / r.w * tw, (top - r.y) / r.h * th, (right - left) / r.w * tw,
                   (bottom - top) / r.h * th};
    quad.dest = to_screen(screen, {left, top, right - left, bottom - top});
    quad.tint = WHITE;
    gpu.draw_quad(quad);
}

void draw_slot_preview(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& screen, std::size_t slot,
                       const MenuRect& rect) {
    if (slot >= menus.slots.size()) return;
    const SlotSummary& summary = menus.slots[slot];
    if (summary.preview && summary.preview->valid()) {
        const float tw = static_cast<float>(summary.preview->width());
        const float th = static_cast<float>(summary.preview->height());
        const float W = screen.scale * rect.w;
        const float H = screen.scale * rect.h;
        const float f = std::max(W / tw, H / th);
        platform::QuadDraw quad;
        quad.texture = &*summary.preview;
        quad.source = {(tw - W / f) / 2.0f, (th - H / f) / 2.0f, W / f, H / f};
        quad.dest = to_screen(screen, rect);
        quad.tint = WHITE;
        gpu.draw_quad(quad);
        return;
    }
    gpu.fill_rect(to_screen(screen, rect), {0.0f, 0.0f, 0.0f, 1.0f});
    draw_text(gpu, menus, screen, summary.read ? std::string_view("No preview") : std::string_view(summary.map), rect,
              17.0f, SLOT_TEXT_COLOUR);
}

SlideView slide_view(const MenuSet& menus, double now) {
    const SaveSlide& slide = menus.save_screen.slide;
    const double e = std::max(now - slide.changed_at, 0.0);
    if (slide.opening) return {static_cast<float>(std::min(e / 0.18, 1.0)), slide.shown_now};
    const float c = e < 0.18 ? static_cast<float>(1.0 - e / 0.18) : static_cast<float>(std::clamp((e - 0.5) / 0.18, 0.0, 1.0));
    return {c, e >= 0.35 ? slide.shown_now : slide.shown_before};
}

std::optional<float> settings_slider_fraction(const MenuSet& menus, MenuPageKind page, std::uint64_t row) {
    const Preferences& p = menus.controls;
    if (page == MenuPageKind::Audio && row == 0) return menus.audio.music_volume;
    if (page == MenuPageKind::Audio && row == 1) return menus.audio.effects_volume;
    if (page == MenuPageKind::Game && row == 0) return (p.sensitivity - 0.2f) / 2.8f;
    if (page == MenuPageKind::Game && row == 2) return std::clamp((p.camera_distance - 80.0f) / 140.0f, 0.0f, 1.0f);
    if (page == MenuPageKind::Controls && row == 38) return (p.pad_sensitivity - 0.2f) / 2.8f;
    if (page == MenuPageKind::Controls && row == 40) return (p.pad_deadzone - 0.1f) / 0.3f;
    return std::nullopt;
}

std::optional<bool> settings_checkbox(const MenuSet& menus, MenuPageKind page, std::uint64_t row) {
    const Preferences& p = menus.controls;
    if (page == MenuPageKind::Video && row == 1) return p.fullscreen;
    if (page == MenuPageKind::Audio && row == 2) return menus.audio.muted;
    if (page == MenuPageKind::Game && row == 1) return p.invert_mouse;
    if (page == MenuPageKind::Game && row == 3) return p.always_run;
    if (page == MenuPageKind::Game && row == 4) return p.subtitles;
    if (page == MenuPageKind::Controls && row == 39) return p.invert_pad;
    return std::nullopt;
}

std::string_view title_bar_image(const MenuSet& menus, MenuPage page, std::span<const MenuItem> items,
                                 std::optional<std::size_t> highlighted, std::string_view own) {
    if (page.kind != MenuPageKind::Settings || !highlighted || *highlighted >= items.size()) return own;
    const MenuItem& item = items[*highlighted];
    if (item.action.kind != MenuActionKind::OpenPage) return own;
    for (const MenuWidget& widget : menus.menu("controls")) {
        if (widget.class_name != "Button" || !(widget.rect == item.rect)) continue;
        const std::vector<std::string_view> words = split_words(widget_value(widget, "mouseentercmd"));
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "shader") return strip_trailing_newline_marks(words[i + 1]);
        return own;
    }
    return own;
}

std::optional<FooterText> menu_footer(const MenuSet& menus, MenuPage page, std::size_t item_count) {
    const auto kind = static_cast<std::uint8_t>(page.kind);
    if (page.kind == MenuPageKind::Settings)
        return FooterText{"1 Video   2 Audio   3 Controls   4 Game", {85.0f, 441.0f, 455.0f, 24.0f}, 20.0f};
    if (kind >= 2 && kind <= 5) {
        std::string text = "Arrows adjust   Enter select   Esc cancel";
        if (menus.binding_capture) {
            text = menus.pad_view ? "Press a button   Start / Esc cancel   Delete clear"
                                  : "Press a key, mouse button or wheel   Esc cancels";
        } else if (menus.pad_navigation) {
            text = "D-pad / stick: browse   A: select   B: back";
        }
        return FooterText{text, {80.0f, 442.0f, 478.0f, 24.0f}, 19.0f};
    }
    if (page.kind == MenuPageKind::Main && item_count > 0) {
        std::string text = "Tab: chapters   Esc: back to game";
        if (menus.without_game()) {
            text = "Tab: chapters";
        } else if (menus.pad_navigation) {
            text = "Tab: chapters   Start / B: back to game";
        }
        return FooterText{text, {285.0f, 451.0f, 345.0f, 25.0f}, 18.0f};
    }
    return std::nullopt;
}

void draw_menu_screen(platform::Gpu& gpu, const MenuSet& menus, MenuPage page, std::span<const MenuItem> items,
                      const MenuFrameView& view) {
    const TextTransform t = menu_screen_transform(view.window);
    const std::optional<std::size_t> hovered = hovered_item(items, to_menu_point(t, view.mouse));
    const std::optional<std::size_t> highlighted = highlighted_item(menus, items, hovered);
    const std::string_view menu_name = page_menu_name(page.kind);
    if (menu_name == "controls" && menus.preview_target.valid()) {
        // The character is drawn into the preview target once it can be posed; until then it stays clear.
        platform::Camera3d camera;
        camera.position = {125.0f, 0.0f, 38.0f};
        camera.target = {0.0f, 0.0f, 33.0f};
        camera.up = {0.0f, 0.0f, 1.0f};
        camera.fovy = 0.6981317f;
        camera.aspect = 0.8f;
        camera.near_plane = 1.0f;
        camera.far_plane = 10000.0f;
        camera.render_target = &menus.preview_target;
        gpu.set_camera(camera);
        gpu.clear({0.0f, 0.0f, 0.0f, 0.0f});
        gpu.clear_depth();
        gpu.set_camera(platform::Camera2d{});
    }
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    const bool loadsave = menu_name == "loadsave";
    if (loadsave) draw_loadsave_shots(gpu, menus, t, view.clock);
    draw_background(gpu, menus, t, page, items, highlighted, view.clock);
    if (loadsave) draw_loadsave_buttons(gpu, menus, t, page, items, highlighted, view.clock);
    if (page.kind >= MenuPageKind::ConfirmNew) draw_confirmation(gpu, menus, t, page);
    if (page.kind == MenuPageKind::Credits) draw_credits(gpu, menus, t);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        const bool lit = highlighted == i;
        draw_ui_texture(gpu, menus, t, lit && !item.hover_image.empty() ? item.hover_image : item.image, item.rect,
                        1.0f);
        if (item.action.kind == MenuActionKind::Setting) {
            draw_settings_row(gpu, menus, t, page.kind, item, lit);
            continue;
        }
        if (item.title.empty()) continue;
        if (item.text_style) {
            draw_widget_text(gpu, menus, t, item.rect, item.image, item.title, *item.text_style, lit);
            continue;
        }
        MenuRect box = item.rect;
        if (item.image == "ui/buttons/apply") box = {box.x + 24.0f, box.y, box.w - 30.0f, box.h};
        if (const auto band = menus.text_bands.find(ascii_lower(item.image)); band != menus.text_bands.end()) {
            box = {box.x, box.y + box.h * band->second.top, box.w, box.h * (band->second.bottom - band->second.top)};
        }
        draw_text(gpu, menus, t, item.title, box, 24.0f, lit ? MENU_TITLE_HIGHLIGHT : MENU_TITLE_COLOUR, true);
    }
    if (const auto footer = menu_footer(menus, page, items.size()))
        draw_text(gpu, menus, t, footer->text, footer->rect, footer->size, WHITE);
    if (page.kind == MenuPageKind::Controls) {
        const MenuRect r = binding_list_widget(menus).rect;
        draw_text(gpu, menus, t,
                  fmt::format("{} / {}", menus.binding_page + 1, binding_page_count(menus.pad_view)),
                  {r.x + 0.5f * r.w - 22.5f, r.y + r.h - 64.0f, 45.0f, 32.0f}, 18.0f, {0.0f, 0.0f, 0.0f, 1.0f});
    }
    if (!menus.notice.empty() && menus.ui) {
        draw_framed_panel(gpu, menus.ui->left_frame, to_screen(t, {86.0f, 10.0f, 235.0f, 48.0f}));
        draw_framed_panel(gpu, menus.ui->right_frame, to_screen(t, {321.0f, 10.0f, 235.0f, 48.0f}));
        draw_text(gpu, menus, t, menus.notice, {102.0f, 14.0f, 438.0f, 40.0f}, 22.0f, MENU_TEXT_COLOUR);
    }
}

}  // namespace orr
