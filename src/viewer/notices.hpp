// Notices: one short line on the HUD at a time, shown for a time that grows
// with its length. A new notice replaces the old one at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "character/stats.hpp"
#include "hud/hud.hpp"
#include "platform/gpu.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

// Characters counted as Unicode scalar values (bytes that do not continue a
// UTF-8 sequence).
std::size_t notice_character_count(std::string_view text);
float notice_duration(std::size_t characters);

// Replaces the notice; returns the number of characters counted.
std::size_t show_notice(HudAssets& hud, std::string text);

// The newly selected toy's name as the notice, when it is owned.
void announce_selected_weapon(HudAssets& hud, const Stats& stats);

// Once per game frame, paused frames too; `frame_time` is the clamped one.
void count_down_notice(Notice& notice, float frame_time);

bool notice_visible(const Notice& notice);

// The notice in the message panel with its top at 80 x ui_scale.
void draw_notice(platform::Gpu& gpu, glm::vec2 screen, const Notice& notice, const UiAssets& assets);

}  // namespace orr
