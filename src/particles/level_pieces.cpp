#include "particles/level_pieces.hpp"

#include <algorithm>
#include <cmath>

namespace orr {

OwnerBinding backtracked_projectile_binding(const FlyingProjectile& p) {
    return {[p](const Emitter& e, float birth) {
                if (p.ended && birth >= p.end_time) return false;
                return default_emitter_gate(e, birth);
            },
            [p](const Emitter&, float birth) {
                const float back = std::fmin(0.1f, std::fmax(0.0f, p.age - birth));
                return Transform{QUAT_IDENTITY, p.position - p.velocity * back};
            }};
}

EmitterGate birth_window_gate(float low, float high) {
    return [low, high](const Emitter&, float birth) { return low <= birth && birth < high; };
}

EmitterGate default_gate_before(float limit) {
    return [limit](const Emitter& e, float birth) { return birth < limit && default_emitter_gate(e, birth); };
}

Quat velocity_heading(Vec3 v) {
    const float inverse = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Vec3 n = std::isfinite(inverse) && inverse > 0.0f ? v * inverse : Vec3(1.0f, 0.0f, 0.0f);
    return shortest_arc_from_x(n);
}

Transform sample_finale_trail(const FinaleProjectile& projectile, float t) {
    return sample_trail(projectile.trail, t, Transform{velocity_heading(projectile.velocity), projectile.position});
}

void record_finale_trail_sample(FinaleProjectile& projectile) {
    // A difference that is not a number records.
    if (!projectile.trail.empty() && projectile.age - projectile.trail.back().time < FINALE_TRAIL_SPACING) return;
    const bool full = projectile.trail.size() >= FINALE_TRAIL_SAMPLES;
    projectile.trail.push_back(
        TrailSample{projectile.age, Transform{velocity_heading(projectile.velocity), projectile.position}});
    if (full) projectile.trail.erase(projectile.trail.begin());
}

std::string finale_system_name(const std::string& model) {
    std::string_view name = model;
    if (const auto at = name.rfind("models/"); at != std::string_view::npos) name.remove_prefix(at + 7);
    if (const auto tik = name.rfind(".tik"); tik != std::string_view::npos) name = name.substr(0, tik);
    return std::string(name);
}

}  // namespace orr
