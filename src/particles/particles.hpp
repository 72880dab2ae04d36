// The game's particles: systems and emitters, the simulated map path, the
// analytic owner path, drawing, sprites, declarations and map emitters.
#pragma once

#include <optional>
#include <string>

#include "particles/emitter_animation.hpp"
#include "particles/emitter_blocks.hpp"
#include "particles/map_emitters.hpp"
#include "particles/model_definitions.hpp"
#include "particles/model_emitters.hpp"
#include "particles/particle_draw.hpp"
#include "particles/particle_system.hpp"
#include "particles/particle_update.hpp"
#include "particles/sprites.hpp"

namespace orr {

// The fields of an emitter's definition that sampled effect bursts read.
struct EmitterDefinition {
    ValueRange size;
    // Size change per second.
    float size_growth = 0.0f;
    ValueRange lifetime;
    RangeVec3 offset1;
    RangeVec3 offset2;
    RangeVec3 velocity;
    // Added to the velocity's x.
    float forward_speed = 0.0f;
    RangeVec3 acceleration;
    float opacity = 1.0f;
    bool fade_out = false;
    std::optional<std::string> extra_name;
};

}  // namespace orr
