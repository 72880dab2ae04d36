// The light candidates of the map's particle emitters, gathered before a 3D
// view chooses its lights.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "lighting/lighting.hpp"
#include "particles/particle_system.hpp"

namespace orr {

// An emitter's current light, none for an emitter without its light flag or
// without a light this moment.
using EmitterLight = std::function<std::optional<DynamicLight>(const Emitter&)>;

// In emitter order.
std::vector<DynamicLight> collect_emitter_lights(std::span<const Emitter> emitters, const EmitterLight& emitter_light);

}  // namespace orr

namespace orr {

// A map emitter's light this moment: its dynamic light at its world
// position, tinted by its light-style sample; none without a light or while
// the emitter is inactive.
std::optional<DynamicLight> map_emitter_light(const Emitter& emitter);

}  // namespace orr
