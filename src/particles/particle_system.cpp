#include "particles/particle_system.hpp"

#include <cmath>

namespace orr {

namespace {

const EmitterArt& default_art() {
    static const EmitterArt art;
    return art;
}

}  // namespace

const EmitterDeclaration& Emitter::declaration() const { return art ? art->declaration : default_art().declaration; }

EmitterDeclaration& Emitter::edit_declaration() {
    auto own = std::make_shared<EmitterArt>(art ? *art : EmitterArt{});
    EmitterDeclaration& declaration = own->declaration;
    art = std::move(own);
    // The pointer now held is the only one to this copy.
    return declaration;
}

std::size_t Emitter::frame_count() const { return art ? art->sprite.textures.size() : 0; }

void refresh_emitter_activity(ParticleSystem& system, const ActivationStates& states) {
    for (Emitter& e : system.emitters) {
        const auto it = states.find(e.owner);
        const bool on = it != states.end() && !it->second.empty() && it->second[0] != 0;
        if (!on) {
            e.active = false;
            continue;
        }
        e.active = e.animation_state == 2 ? !e.declaration().start_off : e.animation_state != 0;
    }
}

void remove_stopped_particles(std::vector<Particle>& particles, const std::vector<Emitter>& emitters) {
    std::erase_if(particles, [&](const Particle& p) {
        return p.emitter >= emitters.size() || emitters[p.emitter].declaration().start_off;
    });
}

void switch_emitter_off(ParticleSystem& system, std::size_t emitter) {
    if (emitter >= system.emitters.size()) return;
    Emitter& e = system.emitters[emitter];
    if (!e.declaration().start_off) e.edit_declaration().start_off = true;
    e.active = false;
    e.animation_state = 0;
    remove_stopped_particles(system.particles, system.emitters);
}

std::optional<EmitterOwnerStatus> emitter_owner_status(const ParticleSystem& system, std::uint64_t owner) {
    bool found = false;
    EmitterOwnerStatus status;
    for (const Emitter& e : system.emitters) {
        if (e.owner != owner) continue;
        found = true;
        status.any_active = status.any_active || e.active;
    }
    if (!found) return std::nullopt;
    for (const Particle& p : system.particles)
        if (p.emitter < system.emitters.size() && system.emitters[p.emitter].owner == owner) ++status.particle_count;
    return status;
}

ParticleSystem clone_particle_system(const ParticleSystem& source) {
    ParticleSystem copy;
    copy.emitters = source.emitters;
    copy.materials = source.materials;
    return copy;
}

Vec3 normalize_or_zero(Vec3 d) {
    const float inverse = 1.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!std::isfinite(inverse) || !std::isnormal(inverse)) return Vec3(0.0f);
    return d * inverse;
}

Quat shortest_arc_from_x(Vec3 d) {
    const float c = d.x;
    if (c > 0.99999976f) return QUAT_IDENTITY;
    if (c < -0.99999976f) return quat_xyzw(0.0f, 1.0f, 0.0f, -4.371139e-8f);
    const float x = 0.0f, y = -d.z, z = d.y, w = 1.0f + c;
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(len > 0.0f) || !std::isfinite(len)) return QUAT_IDENTITY;
    const float inv = 1.0f / len;
    return quat_xyzw(x * inv, y * inv, z * inv, w * inv);
}

}  // namespace orr
