// The map's particle system, built from the entities whose model is an
// emitter model; and the entity rotation its emitters are placed with.
#pragma once

#include <string_view>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "particles/particle_draw.hpp"
#include "particles/particle_system.hpp"

namespace orr {

struct AssetPack;

// "Particles: " + count + " authored emitters".
std::string authored_emitters_line(std::size_t count);

// The model path without its leading "models/": exact case, ".tik".
bool is_supported_emitter_model(std::string_view file_name);
// From "angles" (pitch yaw roll), else "angle" (-1 up, -2 down, else yaw).
Quat entity_rotation(const MapEntity& entity);

// Prints the count line on success.
Result<ParticleSystem> spawn_map_emitters(AssetPack& pack, const BspMap& map, ParticleGraphics& graphics);

}  // namespace orr
