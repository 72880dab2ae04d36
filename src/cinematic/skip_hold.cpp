#include "cinematic/skip_hold.hpp"

#include <algorithm>

namespace orr {

bool step_skip_hold(SkipHold& hold, std::string_view scene, bool held, bool playing, float dt) {
    if (hold.scene != scene || !playing) {
        hold.scene = std::string(scene);
        hold.held_time = 0.0f;
        hold.armed = !held && playing;
        return false;
    }
    if (!held) {
        hold.armed = true;
        hold.held_time = 0.0f;
        return false;
    }
    if (!hold.armed) return false;
    hold.held_time += dt;
    if (hold.held_time < SKIP_HOLD_SECONDS) return false;
    hold.held_time = 0.0f;
    hold.armed = false;
    return true;
}

float skip_hold_progress(const SkipHold& hold) { return std::min(hold.held_time / SKIP_HOLD_SECONDS, 1.0f); }

}  // namespace orr
