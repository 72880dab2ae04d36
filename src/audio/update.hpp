// The per-frame levels: volumes, ducking, pause, stereo placement, distance
// fall-off and the random speakers' replays.
#pragma once

#include "audio/sound_manager.hpp"
#include "core/math.hpp"

namespace orr::audio {

struct SoundFrame {
    float frame_time = 0.0f;
    float game_step = 0.0f;
    Vec3 listener = Vec3(0.0f);
    // Radians in the horizontal plane: 0 along +x, pi/2 along +y.
    float yaw = 0.0f;
    bool paused = false;
    bool dialogue_paused = false;
};

struct StereoGains {
    float left = 0.0f;
    float right = 0.0f;
    // Map units from the listener.
    float distance = 0.0f;
};

// Equal-power panning of `origin` as heard at the listener facing `yaw`.
StereoGains place_in_stereo(Vec3 listener, float sin_yaw, float cos_yaw, Vec3 origin);
// 1 within min_dist, 0 from four times min_dist on.
float speaker_falloff(float distance, float min_dist);

void update_sound_manager(SoundManager& manager, const SoundFrame& frame);

}  // namespace orr::audio
