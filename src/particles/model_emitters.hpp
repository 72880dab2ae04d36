// The analytic path: an owner's emitters recomputed in closed form from the
// owner's clock on every call, each particle kept at the frame it was
// spawned from (the only memory between calls), then drawn farthest first.
#pragma once

#include <functional>

#include "environment/fog_state.hpp"
#include "particles/particle_system.hpp"
#include "render_fx/translucency.hpp"

namespace orr {

inline constexpr std::uint32_t MODEL_EMITTER_SERIAL_WINDOW = 1025;

// Whether the would-be particle spawned at `spawn_time` exists.
using EmitterGate = std::function<bool(const Emitter& emitter, float spawn_time)>;
// The frame a particle not yet cached is spawned from.
using EmitterPlacement = std::function<SpawnFrame(const Emitter& emitter, float spawn_time)>;

// Passes exactly the emitters whose start_off is clear.
bool default_emitter_gate(const Emitter& emitter, float spawn_time);

// Steps 1 to 5: the particle list and the spawn-frame cache for `now`.
void compute_model_particles(ParticleSystem& system, float now, float scale, const EmitterGate& gate,
                             const EmitterPlacement& placement);
// Indices of the particles, farthest from the camera first (stable, total order).
std::vector<std::size_t> farthest_first(const ParticleSystem& system, Vec3 camera);

// The whole operation: particles computed, fogged, sorted and queued in the
// frame, facing the camera.
void update_model_emitters(EffectFrame& frame, ParticleSystem& system, float now, float scale,
                           const EmitterGate& gate, const EmitterPlacement& placement, Vec3 camera,
                           const FogState& fog);

}  // namespace orr
