#include "ui/bitmap_font.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixturepack/image.hpp"
#include "materials/test_pack.hpp"
#include "materials/texture.hpp"
#include "platform/headless.hpp"
#include "ui/recording_gpu.hpp"
#include "ui/test_font.hpp"

namespace orr {
namespace {

using test::bytes_of;
using test::PackEntry;
using test::TestPack;

TEST(BitmapFont, LoadsGlyphsInkHeightAndALinearAtlas) {
    TestPack pack({{"fonts/test.rudodifont", bytes_of(test::font_text())}, {"gfx/2d/fonts/test.tga", test::font_atlas()}});
    platform::NullGpu gpu({800, 600}, platform::TextureFilter::Nearest);
    auto font = load_bitmap_font(gpu, pack.pack(), "test");
    ASSERT_TRUE(font) << font.error().full();

    EXPECT_EQ(font->height, 16.0f);
    EXPECT_EQ(font->indirections['A'], 0);
    EXPECT_EQ(font->indirections['c'], -1);
    ASSERT_EQ(font->locations.size(), test::FONT_GLYPHS.size());
    EXPECT_EQ(font->locations[1], (GlyphRect{8, 0, 6, 16}));
    EXPECT_EQ(font->ink[0], (GlyphInk{true, 1, 4, 6, 10}));
    EXPECT_EQ(font->ink[1], (GlyphInk{true, 1, 2, 4, 12}));
    EXPECT_FALSE(font->ink[2].has_ink);  // space
    EXPECT_FALSE(font->ink[7].has_ink);  // zero width: nothing scanned
    EXPECT_EQ(font->texture.width(), test::ATLAS_WIDTH);
    EXPECT_EQ(gpu.texture_filter(font->texture), platform::TextureFilter::Linear);
}

TEST(BitmapFont, InkScanStaysInsideTheImageAndRoundsTheRectangleOutwards) {
    fixturepack::Image image{4, 4, fixturepack::Bytes(4 * 4 * 4, 0)};
    image.rgba[(3 * 4 + 3) * 4 + 3] = 128;  // bottom-right pixel, just inked
    image.rgba[(0 * 4 + 0) * 4 + 3] = 127;  // top-left pixel, not inked
    const TextureImage decoded{image.rgba, 4, 4};
    const std::vector<GlyphRect> rects = {{0.5f, 0.5f, 2.6f, 2.6f}, {0, 0, 100, 100}, {10, 10, 2, 2}, {0, 0, 3, 3}};
    const auto ink = compute_glyph_ink(rects, decoded);
    ASSERT_EQ(ink.size(), 4u);
    EXPECT_EQ(ink[0], (GlyphInk{true, 2.5f, 2.5f, 1, 1}));  // ceil(3.1) = 4 columns reach the pixel at 3
    EXPECT_EQ(ink[1], (GlyphInk{true, 3, 3, 1, 1}));
    EXPECT_FALSE(ink[2].has_ink);
    EXPECT_FALSE(ink[3].has_ink);
}

TEST(BitmapFont, LoadFailuresNameTheirCause) {
    const std::vector<std::string> full_codes = test::font_codes();
    auto codes_with = [&](std::size_t count, std::string_view last) {
        std::vector<std::string> codes(full_codes.begin(), full_codes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, 256)));
        while (codes.size() < count) codes.push_back("-1");
        if (!last.empty()) codes.back() = std::string(last);
        return codes;
    };
    const std::string locations = test::font_locations();
    struct Case {
        std::string name;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no indirections", "a b 16 locations { }", "Font indirections"},
        {"keyword last", "a b 16 locations { } indirections", "Font end"},
        {"no closing brace", "a b 16 indirections { 1 2 3", "Font end"},
        {"255 codes", test::font_text("16", codes_with(255, "")), "Invalid bitmap font indirections"},
        {"257 codes", test::font_text("16", codes_with(257, "")), "Invalid bitmap font indirections"},
        {"bad digit", test::font_text("16", codes_with(256, "1x")), "invalid digit found in string"},
        {"bad digit, wrong count", test::font_text("16", codes_with(3, "x")), "invalid digit found in string"},
        {"too large", test::font_text("16", codes_with(256, "2147483648")), "number too large to fit in target type"},
        {"reference -2", test::font_text("16", codes_with(256, "-2")), "Invalid glyph reference"},
        {"reference = count", test::font_text("16", codes_with(256, std::to_string(test::FONT_GLYPHS.size()))),
         "Invalid glyph reference"},
        {"no locations", "a b 16 indirections { " + test::join(full_codes) + " }", "Font locations"},
        {"truncated glyph", test::font_text("16", full_codes, locations + " { 1 2 3", ""), "Truncated glyph"},
        {"glyph 4096.5", test::font_text("16", full_codes, locations + " { 4096.5 0 1 1 }"), "Invalid glyph"},
        {"glyph -1", test::font_text("16", full_codes, locations + " { 0 -1 1 1 }"), "Invalid glyph"},
        {"glyph inf", test::font_text("16", full_codes, locations + " { 0 0 inf 1 }"), "Invalid glyph"},
        {"glyph NaN", test::font_text("16", full_codes, locations + " { 0 0 1 NaN }"), "Invalid glyph"},
        {"glyph word", test::font_text("16", full_codes, locations + " { 0 0 1 one }"), "invalid float literal"},
        {"height word", test::font_text("tall"), "invalid float literal"},
        {"few tokens", "indirections", "Font end"},
    };
    platform::NullGpu gpu;
    for (const Case& c : cases) {
        TestPack pack({{"fonts/f.rudodifont", bytes_of(c.text)}, {"gfx/2d/fonts/f.tga", test::font_atlas()}});
        auto font = load_bitmap_font(gpu, pack.pack(), "f");
        ASSERT_FALSE(font) << c.name;
        EXPECT_EQ(font.error().message(), c.message) << c.name;
    }
    EXPECT_EQ(gpu.live_textures(), 0u);
}

TEST(BitmapFont, ReadAndImageErrorsPassThrough) {
    platform::NullGpu gpu;
    TestPack no_atlas({{"fonts/f.rudodifont", bytes_of(test::font_text())}});
    TestPack atlas_only({{"gfx/2d/fonts/f.tga", test::font_atlas()}});
    auto missing_atlas = load_bitmap_font(gpu, no_atlas.pack(), "f");
    auto missing_file = load_bitmap_font(gpu, atlas_only.pack(), "f");
    ASSERT_FALSE(missing_atlas);
    ASSERT_FALSE(missing_file);
    EXPECT_EQ(missing_atlas.error().full(),
              decode_texture_file(no_atlas.pack(), "gfx/2d/fonts/f.tga").error().full());
    EXPECT_EQ(missing_file.error().full(), read_asset_bytes(atlas_only.pack(), "fonts/f.rudodifont").error().full());
}

TEST(BitmapFont, EdgeNumbersHeightClampAndTheLimitGlyph) {
    const std::string edge_glyphs = test::font_locations() + " { 4096 -0 0 0 }";
    struct Case {
        std::string height;
        float expected;
    };
    platform::NullGpu gpu;
    for (const Case& c : {Case{"0.5", 1.0f}, Case{"300", 128.0f}, Case{"12.5", 12.5f}, Case{"-inf", 1.0f}}) {
        TestPack pack({{"fonts/f.rudodifont", bytes_of(test::font_text(c.height, test::font_codes(), edge_glyphs))},
                       {"gfx/2d/fonts/f.tga", test::font_atlas()}});
        auto font = load_bitmap_font(gpu, pack.pack(), "f");
        ASSERT_TRUE(font) << font.error().full();
        EXPECT_EQ(font->height, c.expected) << c.height;
        EXPECT_EQ(font->locations.back(), (GlyphRect{4096, 0, 0, 0}));
        EXPECT_FALSE(font->ink.back().has_ink);
    }
}

TEST(BitmapFont, AsrafelPrefersTheOlderAtlasFolder) {
    TestPack both({{"fonts/asrafel.rudodifont", bytes_of(test::font_text())},
                   {"gfx/fonts/asrafel.tga", test::font_atlas()},
                   {"gfx/2d/fonts/asrafel.tga", bytes_of("not an image")}});
    TestPack plain({{"gfx/fonts/other.tga", test::font_atlas()}});
    EXPECT_EQ(font_atlas_path(both.pack(), "asrafel"), "gfx/fonts/asrafel.tga");
    EXPECT_EQ(font_atlas_path(plain.pack(), "asrafel"), "gfx/2d/fonts/asrafel.tga");
    EXPECT_EQ(font_atlas_path(plain.pack(), "other"), "gfx/2d/fonts/other.tga");
    platform::NullGpu gpu;
    EXPECT_TRUE(load_bitmap_font(gpu, both.pack(), "asrafel"));
}

class LoadedFont : public testing::Test {
protected:
    void SetUp() override {
        auto loaded = load_bitmap_font(gpu_, pack_.pack(), "test");
        ASSERT_TRUE(loaded) << loaded.error().full();
        font_ = std::move(*loaded);
    }
    std::vector<platform::QuadDraw> quads(std::string_view text, platform::Rect rect, float size, float spacing = 0.0f,
                                          TextOptions options = {}, TextTransform transform = {}) {
        std::vector<platform::QuadDraw> out;
        for_each_glyph_quad(font_, transform, text, rect, size, {1, 1, 1, 1}, spacing, options,
                            [&](const platform::QuadDraw& q) { out.push_back(q); });
        return out;
    }
    platform::NullGpu gpu_;
    TestPack pack_{{{"fonts/test.rudodifont", bytes_of(test::font_text())}, {"gfx/2d/fonts/test.tga", test::font_atlas()}}};
    BitmapFont font_;
};

TEST_F(LoadedFont, MeasuresGlyphWidthsAndSpacingAtTheSize) {
    struct Case {
        std::string text;
        float size, spacing, width;
    };
    const std::vector<Case> cases = {
        {"", 32, 5, 0},
        {"A", 16, 5, 8},
        {"Ab", 32, 2, (8 + 6 + 2) * 2},
        {"AcA", 16, 1, 8 + 0 + 8 + 2},  // "c" has no glyph: only the spacing
        {"\u20AC", 16, 0, 7},            // above the table: "?"
        {"\u201C\u2019\u2014", 16, 0, 5 + 3 + 5},
        {"\u2015", 16, 0, 7},  // not folded: "?"
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(measure_bitmap_text(font_, c.text, c.size, c.spacing), c.width) << c.text;
}

TEST_F(LoadedFont, InkExtentCoversTheInkedGlyphs) {
    const InkExtent ab = text_ink_extent(font_, "Ab", 32);
    EXPECT_TRUE(ab.found);
    EXPECT_FLOAT_EQ(ab.top, 4.0f);      // "b" starts at row 2
    EXPECT_FLOAT_EQ(ab.bottom, 28.0f);  // both end at row 13 (14 * 2)
    EXPECT_FALSE(text_ink_extent(font_, "  c", 16).found);
}

TEST_F(LoadedFont, DrawsOneQuadPerVisibleGlyphCentredInTheRect) {
    const auto drawn = quads("A b", {100, 50, 200, 40}, 32);
    ASSERT_EQ(drawn.size(), 3u);  // the space has a glyph with width: drawn too
    // Natural width (8 + 4 + 6) * 2 = 36, centred in 200: starts at 182.
    EXPECT_EQ(drawn[0].dest, (platform::Rect{182, 54, 16, 32}));
    EXPECT_EQ(drawn[1].dest, (platform::Rect{198, 54, 8, 32}));
    EXPECT_EQ(drawn[2].dest, (platform::Rect{206, 54, 12, 32}));
    EXPECT_EQ(drawn[2].source, (platform::Rect{8, 0, 6, 16}));
    EXPECT_EQ(drawn[0].texture, &font_.texture);
    EXPECT_TRUE(quads("", {0, 0, 100, 100}, 16).empty());
    EXPECT_TRUE(quads("z", {0, 0, 100, 100}, 16).empty());  // zero-width glyph
}

TEST_F(LoadedFont, ANarrowRectShrinksTheLineUniformly) {
    const auto drawn = quads("AA", {0, 0, 8, 20}, 32);  // natural 16 at k = 1 fits 8 at k = 0.5
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].dest, (platform::Rect{0, 6, 4, 8}));
    EXPECT_EQ(drawn[1].dest, (platform::Rect{4, 6, 4, 8}));
}

TEST_F(LoadedFont, CentringOnInkUsesTheInkBandOrFallsBackToTheCell) {
    const auto inked = quads("A", {0, 0, 100, 100}, 16, 0, {.centre_on_ink = true});
    ASSERT_EQ(inked.size(), 1u);
    EXPECT_FLOAT_EQ(inked[0].dest.y, 50.0f - (4.0f + 14.0f) / 2.0f);
    const auto blank = quads(" ", {0, 0, 100, 100}, 16, 0, {.centre_on_ink = true});
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_FLOAT_EQ(blank[0].dest.y, 42.0f);
}

TEST_F(LoadedFont, TransformAndRotationShareOnePivot) {
    const TextOptions options{.rotation = 0.5f, .pivot = {10, 10}};
    const auto drawn = quads("AA", {0, 0, 32, 16}, 16, 0, options, {.origin = {100, 200}, .scale = 2});
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].dest, (platform::Rect{116, 200, 16, 32}));
    EXPECT_EQ(drawn[1].dest, (platform::Rect{132, 200, 16, 32}));
    for (const auto& q : drawn) {
        EXPECT_EQ(q.rotation, 0.5f);
        EXPECT_EQ(glm::vec2(q.dest.x, q.dest.y) + q.pivot, glm::vec2(120, 220));
    }
}

TEST(BitmapFontDrawing, ShadowSitsOnePixelRightAndBelowInBlack) {
    TestPack pack({{"fonts/test.rudodifont", bytes_of(test::font_text())}, {"gfx/2d/fonts/test.tga", test::font_atlas()}});
    test::RecordingGpu gpu;
    auto font = load_bitmap_font(gpu, pack.pack(), "test");
    ASSERT_TRUE(font) << font.error().full();
    const platform::Color gold{0.9f, 0.8f, 0.1f, 1.0f};
    draw_shadowed_text(gpu, *font, "Ab", 10, 40, 20, gold);
    ASSERT_EQ(gpu.quads.size(), 4u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& shadow = gpu.quads[i];
        const auto& text = gpu.quads[i + 2];
        EXPECT_EQ(shadow.tint, (platform::Color{0, 0, 0, 1}));
        EXPECT_EQ(text.tint, gold);
        EXPECT_FLOAT_EQ(shadow.dest.x - text.dest.x, 1.0f);
        EXPECT_FLOAT_EQ(shadow.dest.y - text.dest.y, 1.0f);
    }
    EXPECT_FLOAT_EQ(gpu.quads[2].dest.x, 10.0f);  // left edge at x
    EXPECT_FLOAT_EQ(gpu.quads[2].dest.y + gpu.quads[2].dest.h, 40.0f);  // the cell's bottom at y
}

}  // namespace
}  // namespace orr
