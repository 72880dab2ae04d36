// The prompt of a skippable scene: "Hold {key} to skip scene" at the top right
// with a bar under it that fills while the button is held.
#pragma once

#include <string_view>

#include "cinematic/skip_hold.hpp"
#include "platform/gpu.hpp"

namespace orr {

inline constexpr float SKIP_CAPTION_SIZE = 18.0f;

// Draws nothing while the hold names no scene.
void draw_pandemonium_caption(platform::Gpu& gpu, const SkipHold& hold, std::string_view key_label);

}  // namespace orr
