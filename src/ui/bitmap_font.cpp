#include "ui/bitmap_font.hpp"

#include <algorithm>
#include <limits>

#include "assets/asset_pack.hpp"
#include "assets/tokenizer.hpp"
#include "bsp/entity_values.hpp"
#include "core/integer_text.hpp"
#include "materials/texture.hpp"

namespace orr {

namespace {

constexpr std::string_view ASRAFEL = "asrafel";
constexpr std::string_view ASRAFEL_ATLAS = "gfx/fonts/asrafel.tga";

std::size_t find_token(std::span<const std::string> tokens, std::string_view wanted, std::size_t from) {
    for (std::size_t i = from; i < tokens.size(); ++i) {
        if (tokens[i] == wanted) return i;
    }
    return tokens.size();
}

Result<float> parse_font_float(std::string_view token) {
    const std::optional<float> value = parse_entity_float(token);
    if (!value) return make_error("invalid float literal");
    return *value;
}

Result<float> parse_glyph_coordinate(std::string_view token) {
    const float value = TRY(parse_font_float(token));
    if (!std::isfinite(value) || value < 0.0f || value > MAX_GLYPH_COORDINATE) return make_error("Invalid glyph");
    return value;
}

// Pixel index range [first, end) a rectangle edge pair covers, cut to the image.
std::pair<std::int64_t, std::int64_t> pixel_span(float start, float length, std::uint32_t limit) {
    const auto first = static_cast<std::int64_t>(std::floor(start));
    const auto end = std::min(static_cast<std::int64_t>(std::ceil(start + length)), static_cast<std::int64_t>(limit));
    return {first, end};
}

}  // namespace

std::int32_t font_glyph_index(const BitmapFont& font, char32_t c) {
    c = fold_font_punctuation(c);
    const std::size_t code = c < FONT_CODES ? static_cast<std::size_t>(c) : FONT_FALLBACK_CODE;
    return font.indirections[code];
}

Result<FontGlyphs> parse_font_glyphs(std::span<const std::string> tokens) {
    FontGlyphs glyphs;
    const std::size_t n = tokens.size();

    const std::size_t keyword = find_token(tokens, "indirections", 0);
    if (keyword == n) return make_error("Font indirections");
    const std::size_t first = keyword + 2;
    const std::size_t close = first <= n ? find_token(tokens, "}", first) : n;
    if (close == n) return make_error("Font end");
    if (close - first != FONT_CODES) {
        // Number errors come first, as the values are read before they are counted.
        for (std::size_t i = first; i < close; ++i) TRY(parse_decimal_integer<std::int32_t>(tokens[i]));
        return make_error("Invalid bitmap font indirections");
    }
    for (std::size_t i = 0; i < FONT_CODES; ++i)
        glyphs.indirections[i] = TRY(parse_decimal_integer<std::int32_t>(tokens[first + i]));

    const std::size_t locations = find_token(tokens, "locations", 0);
    if (locations == n) return make_error("Font locations");
    for (std::size_t pos = locations + 2; pos < n && tokens[pos] == "{"; pos += 6) {
        if (n - pos < 5) return make_error("Truncated glyph");
        GlyphRect r;
        r.x = TRY(parse_glyph_coordinate(tokens[pos + 1]));
        r.y = TRY(parse_glyph_coordinate(tokens[pos + 2]));
        r.w = TRY(parse_glyph_coordinate(tokens[pos + 3]));
        r.h = TRY(parse_glyph_coordinate(tokens[pos + 4]));
        glyphs.locations.push_back(r);
    }

    const auto count = static_cast<std::int64_t>(glyphs.locations.size());
    for (const std::int32_t g : glyphs.indirections) {
        if (g != -1 && (g < 0 || g >= count)) return make_error("Invalid glyph reference");
    }
    return glyphs;
}

Result<float> parse_font_height(std::span<const std::string> tokens) {
    if (tokens.size() < 3) return make_error("Font height");
    const float height = TRY(parse_font_float(tokens[2]));
    // NaN stays out of the clamp: it would pass through std::clamp unchanged.
    if (std::isnan(height)) return MIN_FONT_HEIGHT;
    return std::clamp(height, MIN_FONT_HEIGHT, MAX_FONT_HEIGHT);
}

std::vector<GlyphInk> compute_glyph_ink(std::span<const GlyphRect> locations, const TextureImage& image) {
    std::vector<GlyphInk> inks;
    inks.reserve(locations.size());
    for (const GlyphRect& r : locations) {
        const auto [row0, row_end] = pixel_span(r.y, r.h, image.height);
        const auto [col0, col_end] = pixel_span(r.x, r.w, image.width);
        std::int64_t minx = std::numeric_limits<std::int64_t>::max(), maxx = -1;
        std::int64_t miny = std::numeric_limits<std::int64_t>::max(), maxy = -1;
        for (std::int64_t y = row0; y < row_end; ++y) {
            for (std::int64_t x = col0; x < col_end; ++x) {
                const std::size_t alpha = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4 + 3;
                if (image.pixels[alpha] < 128) continue;
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
                miny = std::min(miny, y);
                maxy = std::max(maxy, y);
            }
        }
        GlyphInk ink;
        if (maxx >= 0) {
            ink.has_ink = true;
            ink.offset_x = static_cast<float>(minx) - r.x;
            ink.offset_y = static_cast<float>(miny) - r.y;
            ink.width = static_cast<float>(maxx + 1 - minx);
            ink.height = static_cast<float>(maxy + 1 - miny);
        }
        inks.push_back(ink);
    }
    return inks;
}

std::string font_atlas_path(const AssetPack& pack, std::string_view name) {
    if (name == ASRAFEL && asset_exists(pack, ASRAFEL_ATLAS)) return std::string(ASRAFEL_ATLAS);
    return "gfx/2d/fonts/" + std::string(name) + ".tga";
}

Result<BitmapFont> load_bitmap_font(platform::Gpu& gpu, AssetPack& pack, std::string_view name) {
    const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, "fonts/" + std::string(name) + ".rudodifont"));
    const std::vector<std::string> tokens = TRY(tokenize(decode_utf8_lossy(bytes)));
    FontGlyphs glyphs = TRY(parse_font_glyphs(tokens));
    const TextureImage image = TRY(decode_texture_file(pack, font_atlas_path(pack, name)));

    BitmapFont font;
    font.ink = compute_glyph_ink(glyphs.locations, image);
    font.texture = TRY(gpu.create_texture(image.width, image.height, image.pixels,
                                          {.filter = platform::TextureFilter::Linear}));
    font.height = TRY(parse_font_height(tokens));
    font.indirections = glyphs.indirections;
    font.locations = std::move(glyphs.locations);
    return font;
}

float measure_bitmap_text(const BitmapFont& font, std::string_view text, float size, float spacing) {
    std::size_t n = 0;
    float widths = 0.0f;
    for (const char32_t c : code_points(text)) {
        ++n;
        widths += font_detail::glyph_width(font, c);
    }
    if (n == 0) return 0.0f;
    return size * (widths + spacing * static_cast<float>(n - 1)) / font.height;
}

InkExtent text_ink_extent(const BitmapFont& font, std::string_view text, float size) {
    const float f = size / font.height;
    InkExtent extent;
    for (const char32_t c : code_points(text)) {
        const std::int32_t g = font_glyph_index(font, c);
        if (g < 0) continue;
        const GlyphInk& ink = font.ink[static_cast<std::size_t>(g)];
        if (!ink.has_ink) continue;
        const float top = ink.offset_y * f;
        const float bottom = (ink.offset_y + ink.height) * f;
        extent.top = extent.found ? std::min(extent.top, top) : top;
        extent.bottom = extent.found ? std::max(extent.bottom, bottom) : bottom;
        extent.found = true;
    }
    return extent;
}

void draw_bitmap_text(platform::Gpu& gpu, const BitmapFont& font, const TextTransform& transform,
                      std::string_view text, const platform::Rect& rect, float size, const platform::Color& colour,
                      float spacing, const TextOptions& options) {
    for_each_glyph_quad(font, transform, text, rect, size, colour, spacing, options,
                        [&](const platform::QuadDraw& quad) { gpu.draw_quad(quad); });
}

void draw_shadowed_text(platform::Gpu& gpu, const BitmapFont& font, std::string_view text, float x, float y,
                        float size, const platform::Color& colour) {
    const float m = measure_bitmap_text(font, text, size, 0.0f);
    const auto draw = [&](const platform::Rect& rect, const platform::Color& tint) {
        const TextOptions options{.pivot = {rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f}};
        draw_bitmap_text(gpu, font, {}, text, rect, size, tint, 0.0f, options);
    };
    draw({x + 1.0f, y - size + 1.0f, m, size}, {0.0f, 0.0f, 0.0f, 1.0f});
    draw({x, y - size, m, size}, colour);
}

}  // namespace orr
