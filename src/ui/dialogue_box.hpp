// The framed box of the current dialogue line near the bottom of the screen:
// speaker name, "next line" prompt, and the text wrapped and shown three lines
// a page, the pages following the line's time. Nothing is kept between frames.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/gpu.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

inline constexpr std::string_view NEXT_LINE_PROMPT = "  next line";
inline constexpr std::size_t DIALOGUE_PAGE_LINES = 3;
inline constexpr platform::Color SPEAKER_COLOUR{243.0f / 255.0f, 214.0f / 255.0f, 160.0f / 255.0f, 1.0f};

// Characters the font cannot draw become ASCII spellings (or "?"); white
// space and drawable characters stay as typed.
std::string fold_text_for_font(const BitmapFont& font, std::string_view text);

struct DialogueBoxLine {
    std::string text;
    platform::Rect rect;
};

struct DialogueBoxLayout {
    float u = 1.0f;          // UI scale
    float text_size = 0.0f;  // H
    std::size_t pages = 1;
    std::size_t page = 0;
    platform::Rect panel;
    std::string prompt;
    platform::Rect prompt_rect;
    glm::vec2 name_at{0.0f, 0.0f};  // left edge, bottom edge
    std::vector<DialogueBoxLine> lines;  // the shown page
};

DialogueBoxLayout layout_dialogue_box(glm::vec2 screen, std::string_view text, std::string_view speaker,
                                      std::string_view key_label, float elapsed, float duration,
                                      const UiAssets& bundle);

void draw_dialogue_box(platform::Gpu& gpu, glm::vec2 screen, std::string_view text, std::string_view speaker,
                       std::string_view key_label, float elapsed, float duration, const UiAssets& bundle);

}  // namespace orr
