#include "particles/particle_update.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "collision/box_trace.hpp"
#include "core/rotation.hpp"
#include "frame_profile/frame_profile.hpp"

namespace orr {

namespace {

constexpr std::string_view PROFILE_ZONE = "particles";

// One clamp for both phases: a negative or NaN game step counts as 0, so a
// paused emitter neither moves nor banks particles.
float emitter_step(const EmitterDeclaration& d, float dt, float game_dt) {
    if (d.no_deadtime) return dt;
    return std::min(dt, std::fmax(game_dt, 0.0f));
}

float draw(std::uint32_t& state) {
    state = xorshift32(state);
    return unit_draw(state);
}

Vec3 draw_vec(std::uint32_t& state, const RangeVec3& r) {
    const float x = sample_range(r.x, draw(state));
    const float y = sample_range(r.y, draw(state));
    const float z = sample_range(r.z, draw(state));
    return Vec3(x, y, z);
}

void move_particles(ParticleSystem& system, float dt, float game_dt, const CollisionWorld& world) {
    for (Particle& p : system.particles) {
        const EmitterDeclaration& d = system.emitters[p.emitter].declaration();
        const float step = emitter_step(d, dt, game_dt);
        if (step == 0.0f) continue;
        const Vec3 old = p.position;
        p.age += step;
        p.velocity += p.acceleration * step;
        p.position += p.velocity * step;
        if (d.constrain) {
            for (int axis = 0; axis < 3; ++axis) {
                const float h = (*d.constrain)[axis];
                if (!(h >= 0.0f)) continue;
                if (std::fabs(p.position[axis] - p.origin[axis]) > h) {
                    p.velocity[axis] = -p.velocity[axis];
                    p.acceleration[axis] = -p.acceleration[axis];
                    p.position[axis] = old[axis];
                }
            }
        } else {
            const Trace trace = trace_box(world, old, p.position, Vec3(0.0f));
            if (trace.fraction < 1.0f) p.age = p.lifetime;
        }
        if (d.model == "bubble" && point_contents(world, p.position) == 0) p.age = p.lifetime;
    }
}

void spawn_from_emitters(ParticleSystem& system, float dt, float game_dt, Vec3 reference) {
    for (std::size_t i = 0; i < system.emitters.size(); ++i) {
        Emitter& e = system.emitters[i];
        const EmitterDeclaration& d = e.declaration();
        const float step = emitter_step(d, dt, game_dt);
        if (!e.active) {
            e.spawn_accumulator = 0.0f;
            continue;
        }
        const Vec3 to = e.world_position - reference;
        const bool near = dot3(to, to) <= PARTICLE_SPAWN_RADIUS_SQUARED;
        const bool drawable = !d.model.empty() || !d.has_light();
        if (!(d.spawn_rate > 0.0f) || !drawable || !near) {
            e.spawn_accumulator = d.constrain ? std::min(e.spawn_accumulator + step * d.spawn_rate, 1.0f) : 0.0f;
            continue;
        }
        e.spawn_accumulator = std::min(e.spawn_accumulator + step * d.spawn_rate, 32.0f);
        while (e.spawn_accumulator >= 1.0f) {
            e.spawn_accumulator -= 1.0f;
            if (system.particles.size() >= MAX_PARTICLES) break;
            system.particles.push_back(spawn_particle(system, i));
        }
    }
}

}  // namespace

Particle spawn_particle(ParticleSystem& system, std::size_t index) {
    const Emitter& e = system.emitters[index];
    const EmitterDeclaration& d = e.declaration();
    std::uint32_t& state = system.random_state;
    const Quat q = e.world_rotation;
    const float s = e.scale;
    const Vec3 world_offset = draw_vec(state, d.offset);
    const Vec3 axis_offset = draw_vec(state, d.offset_along_axis);
    Vec3 direction;
    if (d.sphere) {
        const float ax = 2.0f * draw(state) - 1.0f;
        const float ay = 2.0f * draw(state) - 1.0f;
        const float az = 2.0f * draw(state) - 1.0f;
        const Vec3 a(ax, ay, az);
        const float len = length3(a);
        const float inverse = 1.0f / len;
        direction = len == 0.0f || !std::isfinite(inverse) ? Vec3(0.0f) : a / len;
    } else {
        direction = rotate_vector(q, Vec3(1.0f, 0.0f, 0.0f));
    }
    const Vec3 random_velocity = draw_vec(state, d.random_velocity);
    const Vec3 acceleration = draw_vec(state, d.acceleration);
    const float lifetime = sample_range(ValueRange{d.life_min, d.life_max}, draw(state));
    const float size = (d.size_min + (d.size_max - d.size_min) * draw(state)) * 32.0f * s;
    const float rotation = d.random_roll ? 2.0f * std::numbers::pi_v<float> * draw(state) : 0.0f;
    const Vec3 offset = world_offset + rotate_vector(q, axis_offset);
    Particle p;
    p.emitter = index;
    p.position = e.world_position + offset * s;
    p.origin = e.world_position + offset;
    p.velocity = d.constant_velocity + (direction * d.speed + random_velocity) * s;
    p.acceleration = acceleration;
    p.lifetime = lifetime;
    p.size = size;
    p.rotation = rotation;
    return p;
}

void update_particles(ParticleSystem& system, float real_dt, float game_dt, Vec3 reference,
                      const CollisionWorld& world) {
    ProfileZone zone = open_profile_zone(PROFILE_ZONE);
    if (!(real_dt > 0.0f) || !std::isfinite(real_dt)) return;
    const float dt = std::min(real_dt, PARTICLE_STEP_CAP);
    move_particles(system, dt, game_dt, world);
    std::erase_if(system.particles, [](const Particle& p) { return !(p.age < p.lifetime); });
    spawn_from_emitters(system, dt, game_dt, reference);
}

}  // namespace orr
