// fuzz-libs: orr_ui
// fuzz-seeds: font
// Arbitrary font files through the loader's steps, over a fixed atlas: no
// crash; an accepted font has 256 references to existing glyphs, glyph
// rectangles within the atlas coordinate range, one ink box per glyph inside
// its rectangle, and a height in [1, 128].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "assets/tokenizer.hpp"
#include "core/text.hpp"
#include "materials/texture.hpp"
#include "ui/bitmap_font.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

orr::TextureImage atlas() {
    orr::TextureImage image;
    image.width = 40;
    image.height = 24;
    image.pixels.resize(std::size_t{40} * 24 * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 37 % 251);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const orr::TextureImage image = atlas();
    const auto tokens = orr::tokenize(orr::decode_utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!tokens) return 0;
    const auto glyphs = orr::parse_font_glyphs(*tokens);
    const auto height = orr::parse_font_height(*tokens);
    if (height) require(*height >= orr::MIN_FONT_HEIGHT && *height <= orr::MAX_FONT_HEIGHT);
    if (!glyphs) return 0;
    const auto count = static_cast<std::int64_t>(glyphs->locations.size());
    for (const std::int32_t g : glyphs->indirections) require(g == -1 || (g >= 0 && g < count));
    for (const auto& r : glyphs->locations) {
        for (const float v : {r.x, r.y, r.w, r.h}) require(std::isfinite(v) && v >= 0.0f && v <= orr::MAX_GLYPH_COORDINATE);
    }
    const auto ink = orr::compute_glyph_ink(glyphs->locations, image);
    require(ink.size() == glyphs->locations.size());
    for (std::size_t i = 0; i < ink.size(); ++i) {
        if (!ink[i].has_ink) continue;
        const auto& r = glyphs->locations[i];
        require(ink[i].width >= 1.0f && ink[i].height >= 1.0f);
        require(ink[i].offset_x > -1.0f && ink[i].offset_y > -1.0f);
        require(ink[i].offset_x + ink[i].width < r.w + 1.0f && ink[i].offset_y + ink[i].height < r.h + 1.0f);
    }
    return 0;
}
