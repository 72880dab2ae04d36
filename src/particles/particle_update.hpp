// The simulated path: the map's system advanced by one frame.
#pragma once

#include "collision/collision_world.hpp"
#include "particles/particle_system.hpp"

namespace orr {

inline constexpr float PARTICLE_STEP_CAP = 0.05f;
inline constexpr float PARTICLE_SPAWN_RADIUS_SQUARED = 9'000'000.0f;

// Moves, ages, bounces or kills every particle, drops the dead and spawns
// from active emitters within 3000 units of `reference`. Timed under the
// profile zone "particles".
void update_particles(ParticleSystem& system, float real_dt, float game_dt, Vec3 reference,
                      const CollisionWorld& world);

// One particle spawned from emitter `index`, drawing from the system's state.
Particle spawn_particle(ParticleSystem& system, std::size_t index);

}  // namespace orr
