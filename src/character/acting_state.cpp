#include "character/acting_state.hpp"

#include <algorithm>
#include <cmath>

namespace orr {

ActingState new_acting_state() { return ActingState{}; }

void reset_staged_gesture(ActingState& acting) {
    acting.current.reset();
    acting.remembered_sanity.reset();
    acting.hurt = false;
    acting.cycle = 0;
    acting.weapon = 0;
    acting.idle = 0.0f;
    acting.requested.reset();
    acting.queued_events.clear();
}

Result<void> load_saved_gesture(ActingState& acting, const ActingSave& save) {
    if (!(save.idle >= 0.0f) || !std::isfinite(save.idle) || save.weapon > 10)
        return make_error("Invalid saved idle performance");
    if (save.current) {
        auto clip = acting.clips.find(save.current->clip);
        if (clip == acting.clips.end()) return make_error("Unknown saved Zurod gesture");
        const float length = static_cast<float>(clip->second.frames) * clip->second.frame_time;
        const float t = save.current->time;
        if (!(t >= 0.0f) || !std::isfinite(t) || t > length) return make_error("Invalid saved gesture time");
    }
    acting.current = save.current;
    acting.cycle = save.cycle;
    acting.weapon = save.weapon;
    acting.idle = save.idle;
    acting.remembered_sanity.reset();
    acting.hurt = false;
    acting.queued_events.clear();
    return ok();
}

Result<void> stage_gesture(ActingState& acting, std::string_view clip, float time, std::uint64_t weapon) {
    auto found = acting.clips.find(clip);
    if (found == acting.clips.end()) return make_error("Missing staged gesture");
    const float three_quarters = 0.75f * static_cast<float>(found->second.frames) * found->second.frame_time;
    const float staged = std::isnan(time) ? three_quarters : std::min(time, three_quarters);
    return load_saved_gesture(acting, ActingSave{CurrentGesture{std::string(clip), staged}, 0, weapon, 0.0f});
}

ActingSave capture_acting(const ActingState& acting) {
    return ActingSave{acting.current, acting.cycle, acting.weapon, acting.idle};
}

void update_acting(ActingState&, const ActingFrame&) {}

void apply_acting_pose(const ActingState&, std::vector<Transform>&, const std::vector<bool>&, bool) {}

}  // namespace orr
