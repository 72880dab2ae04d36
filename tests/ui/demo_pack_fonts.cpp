// The demo pack's three fonts load, cover Latin-1 and draw the fallback "?"
// for the rest.
#include <gtest/gtest.h>

#include "assets/asset_pack.hpp"
#include "platform/headless.hpp"
#include "ui/bitmap_font.hpp"

namespace orr {
namespace {

TEST(DemoPackFonts, EachFontLoadsWithLatinOneGlyphs) {
    auto archives = list_pack_archives(ORR_DEMO_DATA);
    ASSERT_TRUE(archives) << archives.error().full();
    auto pack = open_asset_pack(ORR_DEMO_DATA, *archives);
    ASSERT_TRUE(pack) << pack.error().full();
    platform::NullGpu gpu;
    for (const char* name : {"asrafel", "verdana-12", "courier-14"}) {
        auto font = load_bitmap_font(gpu, *pack, name);
        ASSERT_TRUE(font) << name << ": " << font.error().full();
        EXPECT_GE(font->height, 16.0f) << name;
        for (const char32_t c : {U'A', U'z', U'?', U'\u00e9', U'\u00df', U' '}) EXPECT_TRUE(font_has_glyph(*font, c)) << name;
        EXPECT_FALSE(font_has_glyph(*font, U'\u0080')) << name;
        EXPECT_TRUE(font->ink[static_cast<std::size_t>(font_glyph_index(*font, U'A'))].has_ink) << name;
        EXPECT_GT(measure_bitmap_text(*font, "Zurod", 20.0f, 0.0f), 20.0f) << name;
    }
}

}  // namespace
}  // namespace orr
