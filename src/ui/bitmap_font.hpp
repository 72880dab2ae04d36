// The pack's bitmap fonts: a glyph atlas plus a ".rudodifont" text file that
// maps character codes to glyphs and places each glyph in the atlas. Every
// game text (menus, HUD, dialogue box, console) is measured and drawn here.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "core/error.hpp"
#include "core/text.hpp"
#include "platform/gpu.hpp"
#include "platform/types.hpp"

namespace orr {

struct AssetPack;
struct TextureImage;

inline constexpr std::size_t FONT_CODES = 256;
inline constexpr float MAX_GLYPH_COORDINATE = 4096.0f;
inline constexpr float MIN_FONT_HEIGHT = 1.0f;
inline constexpr float MAX_FONT_HEIGHT = 128.0f;
// A code above the table draws with the glyph of "?".
inline constexpr char32_t FONT_FALLBACK_CODE = U'?';

// Atlas pixels, (x, y) the top-left corner.
struct GlyphRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool operator==(const GlyphRect&) const = default;
};

// The tight box of the glyph's pixels of alpha 128 or more, relative to its
// rectangle's corner; the numbers mean nothing without ink.
struct GlyphInk {
    bool has_ink = false;
    float offset_x = 0.0f, offset_y = 0.0f, width = 0.0f, height = 0.0f;
    bool operator==(const GlyphInk&) const = default;
};

// What the font file says: the glyph of each code (-1 for none) and where each
// glyph lies in the atlas.
struct FontGlyphs {
    std::array<std::int32_t, FONT_CODES> indirections{};
    std::vector<GlyphRect> locations;
};

constexpr std::array<std::int32_t, FONT_CODES> no_font_glyphs() {
    std::array<std::int32_t, FONT_CODES> codes{};
    codes.fill(-1);
    return codes;
}

// A default font has no glyph: it measures 0 and draws nothing.
struct BitmapFont {
    std::array<std::int32_t, FONT_CODES> indirections = no_font_glyphs();
    std::vector<GlyphRect> locations;
    std::vector<GlyphInk> ink;  // one per location
    platform::Texture texture;
    float height = MIN_FONT_HEIGHT;  // nominal cell height, atlas pixels
};

// A point p of layout space lands at origin + scale * p.
struct TextTransform {
    glm::vec2 origin{0.0f, 0.0f};
    float scale = 1.0f;
};

struct TextOptions {
    float rotation = 0.0f;  // radians
    glm::vec2 pivot{0.0f, 0.0f};  // layout space
    bool centre_on_ink = false;
};

struct InkExtent {
    bool found = false;
    float top = 0.0f;
    float bottom = 0.0f;
};

// The typographic dashes, single and double quotes become their ASCII forms.
constexpr char32_t fold_font_punctuation(char32_t c) {
    switch (c) {
        case U'\u2013':
        case U'\u2014': return U'-';
        case U'\u2018':
        case U'\u2019': return U'\'';
        case U'\u201C':
        case U'\u201D': return U'"';
        default: return c;
    }
}

// The glyph index for a code point after folding, or -1.
std::int32_t font_glyph_index(const BitmapFont& font, char32_t c);
inline bool font_has_glyph(const BitmapFont& font, char32_t c) { return font_glyph_index(font, c) >= 0; }

// The font file's tokens: indirections and locations, checked against each other.
Result<FontGlyphs> parse_font_glyphs(std::span<const std::string> tokens);
// The third token, clamped to [1, 128].
Result<float> parse_font_height(std::span<const std::string> tokens);
std::vector<GlyphInk> compute_glyph_ink(std::span<const GlyphRect> locations, const TextureImage& image);

// Reads "fonts/<name>.rudodifont" and its atlas; nothing is kept on failure.
Result<BitmapFont> load_bitmap_font(platform::Gpu& gpu, AssetPack& pack, std::string_view name);
std::string font_atlas_path(const AssetPack& pack, std::string_view name);

float measure_bitmap_text(const BitmapFont& font, std::string_view text, float size, float spacing);
InkExtent text_ink_extent(const BitmapFont& font, std::string_view text, float size);

// Calls `emit(const platform::QuadDraw&)` for each visible glyph of the line
// fitted into `rect` (shrunk to its width, centred both ways).
template <class Emit>
void for_each_glyph_quad(const BitmapFont& font, const TextTransform& transform, std::string_view text,
                         const platform::Rect& rect, float size, const platform::Color& colour, float spacing,
                         const TextOptions& options, Emit&& emit);

void draw_bitmap_text(platform::Gpu& gpu, const BitmapFont& font, const TextTransform& transform,
                      std::string_view text, const platform::Rect& rect, float size, const platform::Color& colour,
                      float spacing, const TextOptions& options);
// A left-aligned line with its left edge at x and bottom at y, over a black
// shadow one pixel right and down.
void draw_shadowed_text(platform::Gpu& gpu, const BitmapFont& font, std::string_view text, float x, float y,
                        float size, const platform::Color& colour);

// ---- implementation of the template ----

namespace font_detail {
inline float glyph_width(const BitmapFont& font, char32_t c) {
    const std::int32_t g = font_glyph_index(font, c);
    return g < 0 ? 0.0f : font.locations[static_cast<std::size_t>(g)].w;
}
}  // namespace font_detail

template <class Emit>
void for_each_glyph_quad(const BitmapFont& font, const TextTransform& transform, std::string_view text,
                         const platform::Rect& rect, float size, const platform::Color& colour, float spacing,
                         const TextOptions& options, Emit&& emit) {
    if (text.empty()) return;
    std::size_t n = 0;
    float widths = 0.0f;
    for (const char32_t c : code_points(text)) {
        ++n;
        widths += font_detail::glyph_width(font, c);
    }
    const float natural = widths + spacing * static_cast<float>(n - 1);
    const float by_size = size / font.height;
    float k = std::min(by_size, rect.w / std::max(natural, 1.0f));
    if (std::isnan(k)) k = by_size;

    const float x0 = rect.x + (rect.w - natural * k) / 2.0f;
    float y0 = rect.y + (rect.h - font.height * k) / 2.0f;
    if (options.centre_on_ink) {
        const InkExtent ink = text_ink_extent(font, text, font.height);
        if (ink.found) y0 = rect.y + rect.h / 2.0f - k * (ink.top + ink.bottom) / 2.0f;
    }

    const float s = transform.scale;
    const glm::vec2 origin = transform.origin;
    const float top = origin.y + s * y0;
    const glm::vec2 pivot = origin + s * options.pivot;
    float cx = x0;
    for (const char32_t c : code_points(text)) {
        const std::int32_t g = font_glyph_index(font, c);
        float w = 0.0f;
        if (g >= 0) {
            const GlyphRect& r = font.locations[static_cast<std::size_t>(g)];
            w = r.w;
            if (r.w > 0.0f && r.h > 0.0f) {
                platform::QuadDraw quad;
                quad.texture = &font.texture;
                quad.source = {r.x, r.y, r.w, r.h};
                quad.dest = {origin.x + s * cx, top, k * r.w * s, k * r.h * s};
                quad.pivot = pivot - glm::vec2(quad.dest.x, quad.dest.y);
                quad.rotation = options.rotation;
                quad.tint = colour;
                emit(static_cast<const platform::QuadDraw&>(quad));
            }
        }
        cx += (w + spacing) * k;
    }
}

}  // namespace orr
