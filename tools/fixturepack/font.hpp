// Bitmap fonts for the packs: a DejaVu face rendered through FreeType into a
// glyph atlas, with the ".rudodifont" text that places each glyph in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bytes.hpp"
#include "image.hpp"

namespace orr::fixturepack {

// The system's DejaVu faces; a face is a plain file name there ("DejaVuSans.ttf").
inline constexpr std::string_view DEJAVU_FOLDER = "/usr/share/fonts/truetype/dejavu";

struct BuiltFont {
    std::string text;  // the .rudodifont file
    Image atlas;
};

// Printable ASCII and Latin-1 (32-126, 160-255), one glyph each, at `pixels`
// em size; the font height is the face's line height.
Result<BuiltFont> build_bitmap_font(std::string_view name, std::string_view face, std::uint32_t pixels);

}  // namespace orr::fixturepack
