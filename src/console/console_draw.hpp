// The open console drawn over the top of the screen: a tiled background, the
// title, the newest log rows wrapped to the width and the input line with its
// caret. Pixel positions, origin at the top left.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "console/console.hpp"
#include "platform/gpu.hpp"
#include "ui/ui_assets.hpp"
#include "ui/ui_layout.hpp"

namespace orr {

inline constexpr std::string_view CONSOLE_TITLE = "Console   ~ / Esc to close";
inline constexpr float CONSOLE_TEXT_SIZE = 18.0f;
inline constexpr float CONSOLE_TILE = 96.0f;
inline constexpr float CONSOLE_TILE_TEXELS = 64.0f;
inline constexpr float CONSOLE_ROW_STEP = 22.0f;

struct ConsoleTile {
    platform::Rect dest;
    // In texels of the back tile.
    platform::Rect source;
};

struct ConsoleLayout {
    float height = 0.0f;
    std::vector<ConsoleTile> tiles;
    TextBox title;
    // Characters per wrapped row.
    std::size_t columns = 0;
    std::vector<TextBox> rows;
    TextBox input_line;
    glm::vec2 caret_top{0.0f};
    glm::vec2 caret_bottom{0.0f};
};

// `scroll` counts log lines here as where PageUp sets it, so every wrapped row
// of the oldest line can be reached.
ConsoleLayout layout_console(const Console& console, glm::vec2 screen, const MeasureText& measure);

// Nothing while the console is closed.
void draw_console(platform::Gpu& gpu, glm::vec2 screen, const Console& console, const UiAssets& assets);

}  // namespace orr
