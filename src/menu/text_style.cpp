#include "menu/text_style.hpp"

#include <algorithm>
#include <cmath>

#include "menu/menu_set.hpp"
#include "core/text.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

namespace {

// The key's value at `index` as a finite float, else none.
std::optional<float> key_number(const MenuWidget& widget, std::string_view key, std::size_t index) {
    const auto found = widget.keys.find(key);
    if (found == widget.keys.end() || found->second.size() <= index) return std::nullopt;
    Result<float> value = parse_menu_number(found->second[index]);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return *value;
}

// min/max where a NaN comparison keeps the first operand.
float min_first(float a, float b) { return b < a ? b : a; }

}  // namespace

TextJustify justify_word(std::string_view word) {
    if (word == "left" || word == "top") return TextJustify::Leading;
    if (word == "right" || word == "bottom") return TextJustify::Trailing;
    return TextJustify::Centred;
}

WidgetTextStyle widget_text_style(const MenuWidget& widget) {
    WidgetTextStyle style;
    if (const auto found = widget.keys.find("fontjustify"); found != widget.keys.end()) {
        if (!found->second.empty()) style.horizontal = found->second[0];
        if (found->second.size() > 1) style.vertical = found->second[1];
    }
    style.font = std::string(widget_value(widget, "font"));
    style.x = key_number(widget, "fontpos", 0).value_or(0.0f);
    style.y = key_number(widget, "fontpos", 1).value_or(0.0f);
    style.colour.r = key_number(widget, "fgcolor", 0).value_or(MENU_TEXT_COLOUR.r);
    style.colour.g = key_number(widget, "fgcolor", 1).value_or(MENU_TEXT_COLOUR.g);
    style.colour.b = key_number(widget, "fgcolor", 2).value_or(MENU_TEXT_COLOUR.b);
    style.colour.a = key_number(widget, "fgcolor", 3).value_or(MENU_TEXT_COLOUR.a);
    style.scale = std::clamp(key_number(widget, "fontscale", 0).value_or(1.0f), 0.1f, 4.0f);
    style.spacing = key_number(widget, "fontspacing", 0).value_or(0.0f);
    const float degrees = key_number(widget, "fontangle", 0).value_or(0.0f);
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    style.angle = a * -0.017453292f;
    const bool button = widget.class_name == "Button";
    style.centre_in_band = button && style.vertical == "center";
    style.fixed_left = button && widget.keys.contains("fontpos");
    return style;
}

const BitmapFont& style_font(const UiAssets& assets, std::string_view font_name) {
    if (font_name == "verdana-12") return assets.verdana_12;
    if (font_name == "courier-14") return assets.courier_14;
    return assets.asrafel;
}

PlacedText place_widget_text(const MenuRect& r, float w0, float s, const WidgetTextStyle& style, TextBand band) {
    const float u = style.fixed_left ? std::clamp(style.x, 0.0f, std::max(r.w, 0.0f)) : 0.0f;
    const float k = min_first(min_first((r.w - u) / std::max(w0, 1.0f), r.h / std::max(s, 1.0f)), 1.0f);
    const float tw = w0 * k;
    const float th = s * k;
    float x = r.x + u;
    if (!style.fixed_left) {
        const float free = r.w - u - tw;
        switch (justify_word(style.horizontal)) {
            case TextJustify::Leading: x += std::max(std::min(style.x, free), 0.0f); break;
            case TextJustify::Trailing: x += std::max(free - style.x, 0.0f); break;
            case TextJustify::Centred: x += free / 2.0f; break;
        }
    }
    const float free_v = r.h - th;
    float top = r.y + free_v / 2.0f;
    switch (justify_word(style.vertical)) {
        case TextJustify::Leading: top = r.y + std::max(std::min(style.y, free_v), 0.0f); break;
        case TextJustify::Trailing: top = r.y + std::max(free_v - style.y, 0.0f); break;
        case TextJustify::Centred: break;
    }
    if (style.centre_in_band)
        top = r.y + r.h * band.top + (band.bottom - band.top) * r.h / 2.0f - th / 2.0f;
    PlacedText placed{{x, top, tw, th}, th, {}};
    const float px = style.horizontal == "right" ? x + tw : style.horizontal == "left" ? x : x + tw / 2.0f;
    const float py = style.vertical == "bottom" ? top + th : style.vertical == "top" ? top : top + th / 2.0f;
    placed.pivot = {px, py};
    return placed;
}

void draw_widget_text(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& transform, const MenuRect& rect,
                      std::string_view image, std::string_view text, const WidgetTextStyle& style, bool highlight) {
    if (!menus.ui) return;
    const BitmapFont& font = style_font(*menus.ui, style.font);
    const float s = font.height * style.scale;
    const float w0 = measure_bitmap_text(font, text, s, style.spacing);
    TextBand band;
    if (const auto found = menus.text_bands.find(ascii_lower(image)); found != menus.text_bands.end()) band = found->second;
    const PlacedText placed = place_widget_text(rect, w0, s, style, band);
    TextOptions options;
    options.rotation = style.angle;
    options.pivot = placed.pivot;
    options.centre_on_ink = style.centre_in_band;
    draw_bitmap_text(gpu, font, transform, text, placed.box, placed.size,
                     highlight ? MENU_HIGHLIGHT_COLOUR : style.colour, style.spacing, options);
}

void draw_widget(platform::Gpu& gpu, const MenuSet& menus, const TextTransform& transform, const MenuWidget& widget,
                 std::string_view text, bool highlight) {
    draw_widget_text(gpu, menus, transform, widget.rect, widget_image(widget), text, widget_text_style(widget),
                     highlight);
}

CreditsMetrics credits_metrics_for(const MenuWidget& area, float font_height) {
    const WidgetTextStyle style = widget_text_style(area);
    const float s = font_height * style.scale;
    const float h = area.rect.h;
    const float lh = min_first(s, h);
    const float second = key_number(area, "fontspacing", 1).value_or(0.0f);
    const float pitch = std::max(lh + second, 1.0f);
    const float lines = std::floor(std::max(h - lh, 0.0f) / pitch) + 1.0f;
    return {lh, pitch, static_cast<std::size_t>(std::min(lines, 1024.0f))};
}

CreditsMetrics credits_line_metrics(const MenuSet& menus) {
    const MenuWidget& area = credits_text_area(menus);
    const float height = menus.ui ? style_font(*menus.ui, widget_text_style(area).font).height : 1.0f;
    return credits_metrics_for(area, height);
}

}  // namespace orr
