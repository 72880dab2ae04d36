#include "platform/font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "platform/input.hpp"

namespace orr::platform {

struct ShellFont::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::uint32_t current_size = 0;
    ~Library() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

ShellFont::ShellFont(std::unique_ptr<Library> lib) : lib_(std::move(lib)) {}
ShellFont::~ShellFont() = default;

Result<std::unique_ptr<ShellFont>> ShellFont::open(std::string_view path) {
    auto lib = std::make_unique<Library>();
    if (FT_Init_FreeType(&lib->library) != 0) return make_error("Could not start FreeType");
    std::string p(path);
    if (FT_New_Face(lib->library, p.c_str(), 0, &lib->face) != 0)
        return make_error(fmt::format("Could not open font {}", p));
    return std::unique_ptr<ShellFont>(new ShellFont(std::move(lib)));
}

std::uint32_t ShellFont::pixel_size(float size) {
    if (!(size >= 1.0f)) return 1;  // NaN too
    if (size >= 512.0f) return 512;
    return static_cast<std::uint32_t>(std::lround(size));
}

GlyphAtlas& ShellFont::atlas(std::uint32_t px) {
    auto& slot = atlases_[px];
    if (!slot) {
        slot = std::make_unique<GlyphAtlas>();
        slot->pixel_size = px;
        slot->rgba.assign(std::size_t{FONT_ATLAS_SIZE} * FONT_ATLAS_SIZE * 4, 0);
        FT_Set_Pixel_Sizes(lib_->face, 0, px);
        lib_->current_size = px;
        const FT_Size_Metrics& m = lib_->face->size->metrics;
        slot->ascender = static_cast<float>(m.ascender) / 64.0f;
        slot->line_height = static_cast<float>(m.height) / 64.0f;
        // White texels; glyph coverage goes into alpha.
        for (std::size_t i = 0; i < slot->rgba.size(); i += 4) slot->rgba[i] = slot->rgba[i + 1] = slot->rgba[i + 2] = 255;
    }
    return *slot;
}

const Glyph& ShellFont::glyph(GlyphAtlas& a, char32_t c) {
    if (auto it = a.glyphs.find(c); it != a.glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = lib_->face;
    if (lib_->current_size != a.pixel_size) {
        FT_Set_Pixel_Sizes(face, 0, a.pixel_size);
        lib_->current_size = a.pixel_size;
    }
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.left = static_cast<float>(slot->bitmap_left);
        g.top = static_cast<float>(slot->bitmap_top);
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.width = bm.width;
        g.height = bm.rows;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && g.width > 0 && g.height > 0 &&
            g.width + 2 < FONT_ATLAS_SIZE && g.height + 2 < FONT_ATLAS_SIZE) {
            if (a.shelf_x + g.width + 1 > FONT_ATLAS_SIZE) {
                a.shelf_x = 1;
                a.shelf_y += a.shelf_height + 1;
                a.shelf_height = 0;
            }
            if (a.shelf_y + g.height + 1 <= FONT_ATLAS_SIZE) {
                g.x = a.shelf_x;
                g.y = a.shelf_y;
                for (std::uint32_t row = 0; row < g.height; ++row) {
                    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
                    for (std::uint32_t col = 0; col < g.width; ++col)
                        a.rgba[((std::size_t{g.y} + row) * FONT_ATLAS_SIZE + g.x + col) * 4 + 3] = src[col];
                }
                g.in_atlas = true;
                a.dirty = true;
                a.shelf_x += g.width + 1;
                if (g.height > a.shelf_height) a.shelf_height = g.height;
            }
        }
    }
    return a.glyphs.emplace(c, g).first->second;
}

TextMetrics ShellFont::measure(std::string_view utf8, float size) {
    GlyphAtlas& a = atlas(pixel_size(size));
    float width = 0.0f;
    for (char32_t c : to_code_points(utf8)) width += glyph(a, c).advance;
    return {width, a.line_height};
}

}  // namespace orr::platform
