#include "viewer/notices.hpp"

#include "ui/ui_layout.hpp"

namespace orr {

std::size_t notice_character_count(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
    }
    return n;
}

float notice_duration(std::size_t characters) {
    float d = static_cast<float>(characters) * 0.035f + 2.5f;
    if (d < 3.5f) d = 3.5f;
    if (d > 8.0f) d = 8.0f;
    return d;
}

std::size_t show_notice(HudAssets& hud, std::string text) {
    const std::size_t n = notice_character_count(text);
    hud.notice.text = std::move(text);
    hud.notice.remaining = notice_duration(n);
    return n;
}

void announce_selected_weapon(HudAssets& hud, const Stats& stats) {
    if (stats.selected < TOY_COUNT && stats.owned[stats.selected] != 0) {
        show_notice(hud, std::string(TOYS[stats.selected].name));
    }
}

void count_down_notice(Notice& notice, float frame_time) {
    const float f = frame_time > 0.0f ? frame_time : 0.0f;
    notice.remaining -= f;
    if (!(notice.remaining > 0.0f)) notice.remaining = 0.0f;
}

bool notice_visible(const Notice& notice) { return notice.remaining > 0.0f && !notice.text.empty(); }

void draw_notice(platform::Gpu& gpu, glm::vec2 screen, const Notice& notice, const UiAssets& assets) {
    if (!notice_visible(notice)) return;
    draw_loading_caption(gpu, screen, assets, notice.text, 80.0f * ui_scale(screen));
}

}  // namespace orr
