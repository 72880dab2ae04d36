#include "character/acting_state.hpp"

#include <algorithm>
#include <cmath>

namespace orr {

ActingState new_acting_state() { return ActingState{}; }

// Clears what the performance is doing; the loaded clips and props stay.
void reset_staged_gesture(ActingState& acting) {
    acting.current.reset();
    acting.time = 0.0f;
    acting.remembered_sanity.reset();
    acting.hurt = false;
    acting.idle_rotation = 0;
    acting.weapon_key = 0;
    acting.idle_time = 0.0f;
    acting.requested_gesture.reset();
    acting.queued_events.clear();
}

Result<void> stage_gesture(ActingState& acting, std::string_view clip, float time, std::uint64_t weapon) {
    auto found = acting.clips.find(clip);
    if (found == acting.clips.end()) return make_error("Missing staged gesture");
    const float three_quarters = 0.75f * clip_length(found->second);
    const float staged = std::isnan(time) ? three_quarters : std::min(time, three_quarters);
    return load_saved_gesture(acting, ActingSave{CurrentGesture{std::string(clip), staged}, 0, weapon, 0.0f});
}

void update_acting(ActingState& acting, const ActingFrame& frame) {
    step_acting(acting, frame.dt, ActingInputs{frame.idle, frame.free, frame.action_playing, frame.selected});
}

void apply_acting_pose(const ActingState& acting, std::vector<Transform>& pose, const std::vector<bool>& upper_body,
                       bool idle) {
    blend_acting_pose(acting, pose, upper_body, idle);
}

}  // namespace orr
