// The session's side of the map's particles: the particle step of the game
// update, the emitter presentation before a frame is drawn, the emitters'
// light candidates and the emitter model filter.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "lighting/lighting.hpp"
#include "particles/particle_system.hpp"
#include "viewer/session_world.hpp"

namespace orr {

// Until the world keeps its entities' states, every emitter-carrying entity
// of the map counts as switched on.
ActivationStates map_emitter_switch_states(const ParticleSystem& system);

// Items 1 and 2 of the emitter refresh: the emitters posed at the clock and
// their activity from the switch states. The school steam, the village, the
// pandemonium and the level controllers join as their areas do.
void refresh_map_emitters(SessionWorld& world);

// The particle step: the clock moves by the world step, the emitters are
// refreshed and the particles advanced.
void step_map_particles(SessionWorld& world, float frame_time, float world_time, Vec3 view_position);

// The frame's first light candidates: the map emitters' lights.
std::vector<DynamicLight> emitter_light_candidates(const SessionWorld& world);

// A decorative model drawn for one emitter of the map.
struct EmitterModelEntry {
    std::size_t emitter = 0;
    Transform placement;
};

// Removes, in place and keeping the order, the models of emitters whose key is
// suppressed, and of conditional emitters whose key is not enabled.
void retain_enabled_emitter_models(std::vector<EmitterModelEntry>& entries, const std::vector<Emitter>& emitters,
                                   const std::set<std::uint64_t>& suppressed, const std::set<std::uint64_t>& enabled);

}  // namespace orr
