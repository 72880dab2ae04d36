// The character's acting state: the idle performances and gestures played
// over her animation, reset for a new entry and staged at a chosen time. The
// performances themselves (their clips, step and pose) come with the acting
// code; until then the clip table is empty and the step changes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

struct GestureClip {
    std::uint32_t frames = 0;
    float frame_time = 0.0f;
};

struct CurrentGesture {
    std::string clip;
    float time = 0.0f;
    bool operator==(const CurrentGesture&) const = default;
};

// The acting part of the character's saved record.
struct ActingSave {
    std::optional<CurrentGesture> current;
    std::uint64_t cycle = 0;
    std::uint64_t weapon = 0;
    float idle = 0.0f;
    bool operator==(const ActingSave&) const = default;
};

struct ActingState {
    std::vector<std::string> queued_events;
    std::optional<CurrentGesture> current;
    std::uint64_t cycle = 0;
    std::uint64_t weapon = 0;
    float idle = 0.0f;
    std::optional<std::string> requested;
    std::optional<float> remembered_sanity;
    bool hurt = false;
    std::map<std::string, GestureClip, std::less<>> clips;
};

ActingState new_acting_state();
void reset_staged_gesture(ActingState& acting);
Result<void> stage_gesture(ActingState& acting, std::string_view clip, float time, std::uint64_t weapon);
// Checks the record first; takes nothing over when it fails.
Result<void> load_saved_gesture(ActingState& acting, const ActingSave& save);
ActingSave capture_acting(const ActingState& acting);

struct ActingFrame {
    float dt = 0.0f;
    bool idle = false;
    bool free = false;
    bool action_playing = false;
    std::uint8_t selected = 10;
};
void update_acting(ActingState& acting, const ActingFrame& frame);
void apply_acting_pose(const ActingState& acting, std::vector<Transform>& pose, const std::vector<bool>& upper_body,
                       bool idle);

}  // namespace orr
