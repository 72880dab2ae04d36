// A tiny hand-made bitmap font for the text tests: eight glyphs in a 48 x 16
// atlas whose inked pixels are known exactly.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "fixturepack/image.hpp"
#include "materials/test_pack.hpp"

namespace orr::test {

struct TestGlyph {
    char code;
    int x, y, w, h;                       // rectangle in the atlas
    std::optional<std::array<int, 4>> ink;  // inked pixels: first column, first row, last column, last row
};

inline const std::vector<TestGlyph> FONT_GLYPHS = {
    {'A', 0, 0, 8, 16, std::array{1, 4, 6, 13}},
    {'b', 8, 0, 6, 16, std::array{9, 2, 12, 13}},
    {' ', 14, 0, 4, 16, std::nullopt},
    {'?', 18, 0, 7, 16, std::array{19, 3, 23, 13}},
    {'-', 25, 0, 5, 16, std::array{26, 8, 28, 9}},
    {'\'', 30, 0, 3, 16, std::array{31, 2, 31, 5}},
    {'"', 33, 0, 5, 16, std::array{34, 2, 36, 5}},
    {'z', 40, 0, 0, 16, std::nullopt},
};
inline constexpr std::uint32_t ATLAS_WIDTH = 48;
inline constexpr std::uint32_t ATLAS_HEIGHT = 16;

inline std::string join(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

inline std::vector<std::string> font_codes() {
    std::vector<std::string> codes(256, "-1");
    for (std::size_t g = 0; g < FONT_GLYPHS.size(); ++g)
        codes[static_cast<unsigned char>(FONT_GLYPHS[g].code)] = std::to_string(g);
    return codes;
}

// The glyph entries of the locations block, without its closing brace.
inline std::string font_locations() {
    std::string out = "locations {";
    for (const auto& g : FONT_GLYPHS)
        out += " { " + std::to_string(g.x) + " " + std::to_string(g.y) + " " + std::to_string(g.w) + " " +
               std::to_string(g.h) + " }";
    return out;
}

inline std::string font_text(const std::string& height = "16", const std::vector<std::string>& codes = font_codes(),
                             const std::string& locations = font_locations(), const std::string& tail = " }") {
    return "font \"test\" " + height + "\n// glyph of each code\nindirections\n{\n" + join(codes) + "\n}\n" +
           locations + tail + "\n";
}

inline fixturepack::Bytes font_atlas() {
    fixturepack::Image image{ATLAS_WIDTH, ATLAS_HEIGHT, fixturepack::Bytes(ATLAS_WIDTH * ATLAS_HEIGHT * 4, 0)};
    for (const auto& g : FONT_GLYPHS) {
        if (!g.ink) continue;
        const auto [x0, y0, x1, y1] = *g.ink;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * ATLAS_WIDTH + static_cast<std::size_t>(x)) * 4;
                image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = image.rgba[i + 3] = 255;
            }
        }
    }
    // Faint pixels around the ink stay below the threshold.
    image.rgba[(15 * ATLAS_WIDTH + 0) * 4 + 3] = 127;
    auto tga = fixturepack::write_tga(image);
    return tga ? *tga : fixturepack::Bytes{};
}

// A pack's entries for the whole interface bundle: the test font under each
// font name and a 64 x 64 frame for each texture.
inline std::vector<PackEntry> ui_bundle_entries(std::string_view leave_out = "") {
    std::vector<PackEntry> entries;
    for (const char* font : {"asrafel", "verdana-12", "courier-14"}) {
        entries.push_back({std::string("fonts/") + font + ".rudodifont", bytes_of(font_text())});
        entries.push_back({std::string("gfx/2d/fonts/") + font + ".tga", font_atlas()});
    }
    auto frame = fixturepack::frame_image(64, 64, {200, 150, 90, 255}, {20, 20, 30, 220}, 16);
    for (const char* path : {"ui/dialog/leftframe.tga", "ui/dialog/rightframe.tga", "gfx/2d/talkmenu.tga",
                             "ui/buttons/plaque.tga", "ui/buttons/plaque_hover.tga", "gfx/2d/backtile.tga",
                             "ui/pausewatch/pausewatch.tga", "gfx/2d/mouse_arrow.tga", "ui/control/hslider_next.tga"}) {
        if (path == leave_out) continue;
        entries.push_back({path, *fixturepack::write_tga(*frame)});
    }
    return entries;
}

}  // namespace orr::test
