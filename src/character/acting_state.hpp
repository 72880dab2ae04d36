// The character's side of her acting: a fresh state for a new entry, a
// gesture staged at a chosen moment, and the frame's step and pose blend fed
// from her animator and body.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "acting/acting.hpp"
#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

ActingState new_acting_state();
void reset_staged_gesture(ActingState& acting);
Result<void> stage_gesture(ActingState& acting, std::string_view clip, float time, std::uint64_t weapon);

struct ActingFrame {
    float dt = 0.0f;
    bool idle = false;
    bool free = false;
    bool action_playing = false;
    std::uint8_t selected = 10;
};
// Standing idle lets the whole body perform; a toy's action interrupts.
void update_acting(ActingState& acting, const ActingFrame& frame);
void apply_acting_pose(const ActingState& acting, std::vector<Transform>& pose, const std::vector<bool>& upper_body,
                       bool idle);

}  // namespace orr
