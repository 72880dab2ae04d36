#include "render/model_motion.hpp"

#include <cmath>
#include <numbers>

#include "skeletal/pose.hpp"

namespace orr {

namespace {

float wrap_positive(float value, float total) {
    float r = std::fmod(value, total);
    if (r < 0.0f) r += total;
    return r;
}

}  // namespace

MotionPose evaluate_model_motion(const ModelMotion& motion, float t) {
    MotionPose pose;
    pose.scale = motion.base_scale;
    pose.position = motion.rest_position;
    if (t >= motion.start_time && !motion.path.empty()) {
        float total = 0.0f;
        for (const auto& p : motion.path) total += p.duration;
        // A path without duration stands still rather than dividing by zero.
        if (total > 0.0f && std::isfinite(total)) {
            if (motion.mode == 1 && t >= motion.start_time + motion.pulse_delay) {
                const float f = wrap_positive(t - motion.start_time - motion.pulse_delay, total);
                const float g = f < 12.0f ? 1.2f - 0.1f * f : 0.1f * std::min(f - 12.0f, 12.0f);
                pose.scale = pose.scale * g / 1.5f;
            }
            float u = wrap_positive(t - motion.start_time, total);
            const std::size_t n = motion.path.size();
            for (std::size_t i = 0; i < n; ++i) {
                const float d = motion.path[i].duration;
                if (u <= d) {
                    const float s = d > 0.0f ? u / d : 0.0f;
                    const Vec3 p0 = motion.path[(i + n - 1) % n].position;
                    const Vec3 p1 = motion.path[i].position;
                    const Vec3 p2 = motion.path[(i + 1) % n].position;
                    const Vec3 p3 = motion.path[(i + 2) % n].position;
                    pose.position = 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (s * s) +
                                            (3.0f * p1 - p0 - 3.0f * p2 + p3) * (s * s * s));
                    break;
                }
                u -= d;
            }
        }
    }
    constexpr float DEG = std::numbers::pi_v<float> / 180.0f;
    const float ap = motion.angular_speeds.x * t * DEG / 2.0f;
    const float ay = motion.angular_speeds.y * t * DEG / 2.0f;
    const float ar = motion.angular_speeds.z * t * DEG / 2.0f;
    const Quat yaw = quat_xyzw(0.0f, 0.0f, std::sin(ay), std::cos(ay));
    const Quat pitch = quat_xyzw(0.0f, std::sin(ap), 0.0f, std::cos(ap));
    const Quat roll = quat_xyzw(std::sin(ar), 0.0f, 0.0f, std::cos(ar));
    pose.rotation = quat_product(quat_product(yaw, pitch), roll);
    return pose;
}

}  // namespace orr
