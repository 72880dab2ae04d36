// The shell's own TrueType font (DejaVu Sans through FreeType): glyphs are
// rasterised on demand into one RGBA atlas per pixel size, white with the
// coverage in alpha. Game text uses the asset pack's bitmap fonts instead.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "platform/gpu.hpp"

namespace orr::platform {

inline constexpr std::string_view SHELL_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr std::uint32_t FONT_ATLAS_SIZE = 1024;

struct Glyph {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;  // atlas texels
    float left = 0.0f;     // pen to bitmap's left edge
    float top = 0.0f;      // baseline up to bitmap's top edge
    float advance = 0.0f;
    bool in_atlas = false;  // false once the atlas is full: the glyph is skipped
};

struct GlyphAtlas {
    std::uint32_t pixel_size = 0;
    float ascender = 0.0f;
    float line_height = 0.0f;
    std::vector<std::uint8_t> rgba;
    bool dirty = true;
    std::map<char32_t, Glyph> glyphs;
    std::uint32_t shelf_x = 1, shelf_y = 1, shelf_height = 0;
    Texture texture;  // owned by the drawing backend, uploaded when dirty
};

class ShellFont {
public:
    static Result<std::unique_ptr<ShellFont>> open(std::string_view path = SHELL_FONT_PATH);
    ~ShellFont();
    ShellFont(const ShellFont&) = delete;
    ShellFont& operator=(const ShellFont&) = delete;

    // Text sizes become whole pixel sizes from 1 to 512.
    static std::uint32_t pixel_size(float size);
    GlyphAtlas& atlas(std::uint32_t pixel_size);
    const Glyph& glyph(GlyphAtlas& atlas, char32_t c);
    TextMetrics measure(std::string_view utf8, float size);

private:
    struct Library;
    explicit ShellFont(std::unique_ptr<Library> lib);
    std::unique_ptr<Library> lib_;
    std::map<std::uint32_t, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace orr::platform
