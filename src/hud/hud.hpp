// The HUD: for now its notice slot; its images and gauges join it when the
// HUD drawing is built.
#pragma once

#include <string>

namespace orr {

// One short line for the player; shown exactly while `remaining` is above 0.
struct Notice {
    std::string text;
    float remaining = 0.0f;
};

struct Hud {
    Notice notice;
};

inline Hud load_hud_assets() { return Hud{}; }

}  // namespace orr
