// Hold-to-skip for scenes and films: the button counts only after it has been
// seen released while the scene plays, so a press carried in from before the
// scene (or from before a pause) never skips it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orr {

inline constexpr float SKIP_HOLD_SECONDS = 0.65f;

struct SkipHold {
    std::optional<std::string> scene;
    float held_time = 0.0f;
    bool armed = false;
};

// One frame of scene `scene`: `held` the skip button, `playing` not paused,
// `dt` the frame's seconds. True when this frame completes the hold; the hold
// is then cleared.
bool step_skip_hold(SkipHold& hold, std::string_view scene, bool held, bool playing, float dt);

// The share of the hold done, 0..1, for the prompt's bar.
float skip_hold_progress(const SkipHold& hold);

}  // namespace orr
