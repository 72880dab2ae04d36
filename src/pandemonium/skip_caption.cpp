#include "pandemonium/skip_caption.hpp"

#include <fmt/core.h>

namespace orr {

namespace {

constexpr float MARGIN = 24.0f;
constexpr float SHADOW_OFFSET = 2.0f;
constexpr float BAR_HEIGHT = 2.0f;

}  // namespace

void draw_pandemonium_caption(platform::Gpu& gpu, const SkipHold& hold, std::string_view key_label) {
    if (!hold.scene) return;
    const std::string text = fmt::format("Hold {} to skip scene", key_label);
    const float width = gpu.measure_text(text, SKIP_CAPTION_SIZE).width;
    const glm::vec2 screen(gpu.screen_size());
    const glm::vec2 at{screen.x - MARGIN - width, MARGIN};
    gpu.draw_text(text, at + glm::vec2(SHADOW_OFFSET), SKIP_CAPTION_SIZE, {0.0f, 0.0f, 0.0f, 1.0f});
    gpu.draw_text(text, at, SKIP_CAPTION_SIZE, {1.0f, 1.0f, 1.0f, 1.0f});
    const float filled = width * skip_hold_progress(hold);
    if (filled > 0.0f) gpu.fill_rect({at.x, at.y + SKIP_CAPTION_SIZE + 6.0f, filled, BAR_HEIGHT}, {1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace orr
