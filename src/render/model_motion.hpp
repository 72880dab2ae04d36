// The scripted motion of a sky piece or decoration: a closed path walked with
// Catmull-Rom blends, a scale pulse and steady turning about three axes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math.hpp"

namespace orr {

struct MotionPoint {
    Vec3 position{0.0f};
    float duration = 0.0f;  // seconds to the next point
};

struct ModelMotion {
    std::vector<MotionPoint> path;
    std::int32_t mode = 0;  // 1 turns on the scale pulse
    float pulse_delay = 0.0f;
    Vec3 rest_position{0.0f};
    Vec3 angular_speeds{0.0f};  // degrees per second: pitch, yaw, roll
    float base_scale = 1.0f;
    float start_time = 0.0f;
};

struct MotionPose {
    Quat rotation = QUAT_IDENTITY;
    Vec3 position{0.0f};
    float scale = 1.0f;
};

MotionPose evaluate_model_motion(const ModelMotion& motion, float time);

}  // namespace orr
