#include "viewer/session_particles.hpp"

#include <algorithm>

#include "particles/emitter_animation.hpp"
#include "particles/emitter_lights.hpp"
#include "particles/particle_update.hpp"

namespace orr {

ActivationStates map_emitter_switch_states(const ParticleSystem& system) {
    ActivationStates states;
    for (const Emitter& e : system.emitters) states[e.owner] = {1};
    return states;
}

void refresh_map_emitters(SessionWorld& world) {
    animate_emitters(world.emitters, static_cast<float>(world.environment_clock));
    refresh_emitter_activity(world.emitters, map_emitter_switch_states(world.emitters));
}

void step_map_particles(SessionWorld& world, float frame_time, float world_time, Vec3 view_position) {
    world.environment_clock += static_cast<double>(world_time);
    refresh_map_emitters(world);
    update_particles(world.emitters, frame_time, world_time, view_position, world.render.collision);
}

std::vector<DynamicLight> emitter_light_candidates(const SessionWorld& world) {
    return collect_emitter_lights(world.emitters.emitters, map_emitter_light);
}

void retain_enabled_emitter_models(std::vector<EmitterModelEntry>& entries, const std::vector<Emitter>& emitters,
                                   const std::set<std::uint64_t>& suppressed, const std::set<std::uint64_t>& enabled) {
    std::erase_if(entries, [&](const EmitterModelEntry& entry) {
        if (entry.emitter >= emitters.size()) return true;
        const Emitter& e = emitters[entry.emitter];
        // An item's emitter is shown only while its item is enabled.
        return suppressed.contains(e.owner) || (e.item && !enabled.contains(e.owner));
    });
}

}  // namespace orr
