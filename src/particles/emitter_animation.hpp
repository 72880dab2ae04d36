// The map's emitters brought up to date once a frame: light-style colours,
// the animation events of their owner models, and poses of tag emitters.
#pragma once

#include "particles/particle_system.hpp"

namespace orr {

// `time` is the map's animation clock in seconds.
void animate_emitters(ParticleSystem& system, float time);

}  // namespace orr
