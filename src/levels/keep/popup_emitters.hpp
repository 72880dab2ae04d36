// The keep's particles: the burst when the Cheshire pops up after his talk.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "particles/level_pieces.hpp"

namespace orr::keep {

// What the pop-up reads of the keep's state and art.
struct PopupState {
    // The scene time after the Cheshire's seated talk; none outside phase 4.
    std::optional<float> time_after_talk;
    std::map<std::string, Transform, std::less<>> spots;
    TagModel popup_model;
};

// Runs while 0 <= c < 0.2, at the "tag_burst" of the pop-up model placed at
// the "cat_popup" spot; none otherwise or without that spot.
std::optional<EmitterRow> popup_burst_row(const PopupState& state);

}  // namespace orr::keep
