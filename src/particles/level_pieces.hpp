// Pieces the level art's emitter owners build their rows from: projectiles
// backtracked along their flight, gates by birth window, and the recorded
// path of a finale projectile.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "particles/owner_pieces.hpp"

namespace orr {

// One call of the generic update as a level's art makes it: the clock, the
// scale and the owner's two functions.
struct EmitterRow {
    float now = 0.0f;
    float scale = 1.0f;
    OwnerBinding binding;
};

// A projectile that flies straight: where it was at the birth, at most 0.1 s
// back; once ended, nothing born at or after its end.
struct FlyingProjectile {
    bool ended = false;
    float end_time = 0.0f;
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
};
OwnerBinding backtracked_projectile_binding(const FlyingProjectile& projectile);

// Only births with low <= E < high pass; start_off is not consulted.
EmitterGate birth_window_gate(float low, float high);
// The default gate, and only births before `limit`.
EmitterGate default_gate_before(float limit);

// The heading of a velocity: the shortest arc onto v / |v| when 1/|v| is a
// finite positive number, else onto +X.
Quat velocity_heading(Vec3 velocity);

inline constexpr std::size_t FINALE_TRAIL_SAMPLES = 128;
inline constexpr float FINALE_TRAIL_SPACING = 0.04f;

struct FinaleProjectile {
    std::string model;
    std::vector<TrailSample> trail;
    std::uint32_t state = 0;
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
};
// The pose on the recorded path at t; the current heading and position
// without a path.
Transform sample_finale_trail(const FinaleProjectile& projectile, float t);
// A sample at most every 0.04 s, the last 128 kept.
void record_finale_trail_sample(FinaleProjectile& projectile);
// The system name of a finale projectile: its model path after "models/",
// cut before its last ".tik".
std::string finale_system_name(const std::string& model);

}  // namespace orr
