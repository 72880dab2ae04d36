#include "font.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace orr::fixturepack {

namespace {

constexpr std::uint32_t ATLAS_WIDTH = 512;
constexpr std::uint32_t GLYPH_GAP = 1;  // keeps linear filtering from bleeding between glyphs

struct LibraryDeleter {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

bool is_plain_face_name(std::string_view face) {
    return face.size() > 4 && face.ends_with(".ttf") && face.find('/') == std::string_view::npos &&
           face.find('\\') == std::string_view::npos && !face.starts_with('.');
}

std::uint32_t ceil_26_6(FT_Pos v) { return static_cast<std::uint32_t>(std::max<FT_Pos>((v + 63) / 64, 0)); }

struct Placed {
    std::uint32_t code;
    std::uint32_t x, y, w;
    FT_Int left, top;
    std::uint32_t bw, bh;
    std::vector<std::uint8_t> coverage;
};

}  // namespace

Result<BuiltFont> build_bitmap_font(std::string_view name, std::string_view face_name, std::uint32_t pixels) {
    if (!is_plain_face_name(face_name)) return make_error("A font face is a .ttf file name: " + std::string(face_name));
    if (pixels < 4 || pixels > 96) return make_error("Font pixel size out of 4..96");
    FT_Library raw_lib = nullptr;
    if (FT_Init_FreeType(&raw_lib) != 0) return make_error("FreeType did not start");
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> lib(raw_lib);
    const std::string path = std::string(DEJAVU_FOLDER) + "/" + std::string(face_name);
    FT_Face raw_face = nullptr;
    if (FT_New_Face(lib.get(), path.c_str(), 0, &raw_face) != 0) return make_error("Cannot open font face " + path);
    const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(raw_face);
    if (FT_Set_Pixel_Sizes(face.get(), 0, pixels) != 0) return make_error("Cannot size font face " + path);

    const std::uint32_t ascender = ceil_26_6(face->size->metrics.ascender);
    const std::uint32_t cell = std::max(ascender + ceil_26_6(-face->size->metrics.descender), 1u);

    std::vector<std::uint32_t> codes;
    for (std::uint32_t c = 32; c <= 126; ++c) codes.push_back(c);
    for (std::uint32_t c = 160; c <= 255; ++c) codes.push_back(c);

    std::vector<Placed> glyphs;
    std::uint32_t pen_x = 0, pen_y = 0;
    for (const std::uint32_t code : codes) {
        if (FT_Load_Char(face.get(), code, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return make_error("Unexpected glyph bitmap mode");
        Placed p;
        p.code = code;
        p.w = std::max(ceil_26_6(slot->advance.x), 1u);
        if (pen_x + p.w > ATLAS_WIDTH) {
            pen_x = 0;
            pen_y += cell + GLYPH_GAP;
        }
        p.x = pen_x;
        p.y = pen_y;
        p.left = slot->bitmap_left;
        p.top = slot->bitmap_top;
        p.bw = bm.width;
        p.bh = bm.rows;
        for (std::uint32_t r = 0; r < bm.rows; ++r) {
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
            p.coverage.insert(p.coverage.end(), row, row + bm.width);
        }
        glyphs.push_back(std::move(p));
        pen_x += glyphs.back().w + GLYPH_GAP;
    }
    const std::uint32_t atlas_height = pen_y + cell;
    if (atlas_height > MAX_IMAGE_SIDE) return make_error("Font atlas too tall");

    BuiltFont out;
    out.atlas = {ATLAS_WIDTH, atlas_height, Bytes(std::size_t{ATLAS_WIDTH} * atlas_height * 4, 0)};
    std::array<int, 256> indirections;
    indirections.fill(-1);
    std::string locations;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const Placed& p = glyphs[g];
        indirections[p.code] = static_cast<int>(g);
        locations += fmt::format("{{ {} {} {} {} }}\n", p.x, p.y, p.w, cell);
        // White pixels whose alpha is the coverage, clipped to the glyph's cell.
        for (std::uint32_t r = 0; r < p.bh; ++r) {
            const std::int64_t y = static_cast<std::int64_t>(ascender) - p.top + r;
            if (y < 0 || y >= cell) continue;
            for (std::uint32_t c = 0; c < p.bw; ++c) {
                const std::int64_t x = static_cast<std::int64_t>(p.left) + c;
                if (x < 0 || x >= p.w) continue;
                const std::size_t i = ((p.y + static_cast<std::size_t>(y)) * ATLAS_WIDTH + p.x + static_cast<std::size_t>(x)) * 4;
                out.atlas.rgba[i] = out.atlas.rgba[i + 1] = out.atlas.rgba[i + 2] = 255;
                out.atlas.rgba[i + 3] = p.coverage[std::size_t{r} * p.bw + c];
            }
        }
    }
    if (indirections['?'] < 0) return make_error("The face has no \"?\"");

    std::string codes_text;
    for (std::size_t c = 0; c < indirections.size(); ++c)
        codes_text += fmt::format("{}{}", indirections[c], c % 16 == 15 ? "\n" : " ");
    out.text = fmt::format("// {} from {} at {} px\nfont \"{}\" {}\nindirections\n{{\n{}}}\nlocations\n{{\n{}}}\n", name,
                           face_name, pixels, name, cell, codes_text, locations);
    return out;
}

}  // namespace orr::fixturepack
