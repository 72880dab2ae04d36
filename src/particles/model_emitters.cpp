#include "particles/model_emitters.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/float.hpp"
#include "core/rotation.hpp"
#include "particles/particle_draw.hpp"

namespace orr {

namespace {

struct Draws {
    std::uint32_t state;
    float next() {
        state = xorshift32(state);
        return unit_draw(state);
    }
    Vec3 vec(const RangeVec3& r) {
        const float x = sample_range(r.x, next());
        const float y = sample_range(r.y, next());
        const float z = sample_range(r.z, next());
        return Vec3(x, y, z);
    }
};

struct SerialRange {
    std::uint64_t start = 1;
    std::uint64_t last = 0;  // start > last: empty
};

SerialRange serial_range(const EmitterDeclaration& d, float now) {
    SerialRange r;
    std::uint32_t first = 0, last = 0;
    if (d.emission == 1) {
        if (d.burst_time > now) return r;
        last = std::max<std::uint32_t>(d.burst_count, 1) - 1;
    } else {
        last = saturating_cast<std::uint32_t>(std::floor(now * d.spawn_rate));
        first = saturating_cast<std::uint32_t>(std::ceil(d.spawn_rate * std::fmax(now - d.life_max, 0.0f)));
    }
    const std::uint32_t window_start = last >= MODEL_EMITTER_SERIAL_WINDOW - 1 ? last - (MODEL_EMITTER_SERIAL_WINDOW - 1) : 0;
    r.start = std::max(first, window_start);
    r.last = last;
    return r;
}

}  // namespace

bool default_emitter_gate(const Emitter& emitter, float) { return !emitter.declaration().start_off; }

void compute_model_particles(ParticleSystem& system, float now, float scale, const EmitterGate& gate,
                             const EmitterPlacement& placement) {
    system.particles.clear();
    std::map<SpawnFrameKey, SpawnFrame> old = std::move(system.spawn_frames);
    system.spawn_frames.clear();
    if (!std::isfinite(now) || now < 0.0f || !std::isfinite(scale) || !(scale > 0.0f)) return;
    if (now < system.last_time) old.clear();
    system.last_time = now;
    for (std::size_t i = 0; i < system.emitters.size(); ++i) {
        const Emitter& e = system.emitters[i];
        const EmitterDeclaration& d = e.declaration();
        const SerialRange range = serial_range(d, now);
        for (std::uint64_t s64 = range.start; s64 <= range.last; ++s64) {
            if (system.particles.size() >= MAX_PARTICLES) return;
            const auto s = static_cast<std::uint32_t>(s64);
            const float spawn_time = d.emission == 1 ? d.burst_time : static_cast<float>(s) / d.spawn_rate;
            // The age test is as pure as the gate and far cheaper, so it runs
            // first; the outcome is the same.
            Draws draws{particle_seed(i, s)};
            const float lifetime = sample_range(ValueRange{d.life_min, d.life_max}, draws.next());
            const float age = now - spawn_time;
            if (!(age < lifetime)) continue;
            if (gate ? !gate(e, spawn_time) : !default_emitter_gate(e, spawn_time)) continue;
            const SpawnFrameKey key{i, s};
            SpawnFrame frame;
            if (auto it = old.find(key); it != old.end()) {
                frame = it->second;
                old.erase(it);
            } else {
                frame = placement ? placement(e, spawn_time) : SpawnFrame{};
            }
            system.spawn_frames.emplace(key, frame);
            const Quat& q = frame.rotation;
            const Vec3& P = frame.translation;
            const Vec3 world_offset = draws.vec(d.offset);
            const Vec3 axis_offset = draws.vec(d.offset_along_axis);
            Vec3 random_velocity = draws.vec(d.random_velocity);
            const Vec3 acceleration = draws.vec(d.acceleration);
            const float size_u = draws.next();
            const float rotation = d.random_roll ? 2.0f * std::numbers::pi_v<float> * draws.next() : 0.0f;
            const Vec3 offset = world_offset + rotate_vector(q, axis_offset);
            if (d.velocity_in_frame) random_velocity = rotate_vector(q, random_velocity);
            const Vec3 forward = rotate_vector(q, Vec3(1.0f, 0.0f, 0.0f));
            const Vec3 velocity = d.constant_velocity + (random_velocity + forward * d.speed) * scale;
            Particle p;
            p.emitter = i;
            p.position = P + offset * scale + velocity * age + (acceleration * 0.5f) * (age * age);
            p.origin = P + offset;
            p.age = age;
            p.lifetime = lifetime;
            p.size = (d.size_min + (d.size_max - d.size_min) * size_u) * 32.0f * scale;
            p.rotation = rotation;
            system.particles.push_back(p);
        }
    }
}

std::vector<std::size_t> farthest_first(const ParticleSystem& system, Vec3 camera) {
    std::vector<std::pair<float, std::size_t>> keyed;
    keyed.reserve(system.particles.size());
    for (std::size_t i = 0; i < system.particles.size(); ++i) {
        const Vec3 d = system.particles[i].position - camera;
        keyed.emplace_back(dot3(d, d), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return TotalOrderLess{}(b.first, a.first); });
    std::vector<std::size_t> order;
    order.reserve(keyed.size());
    for (const auto& k : keyed) order.push_back(k.second);
    return order;
}

void update_model_emitters(EffectFrame& frame, ParticleSystem& system, float now, float scale,
                           const EmitterGate& gate, const EmitterPlacement& placement, Vec3 camera,
                           const FogState& fog) {
    compute_model_particles(system, now, scale, gate, placement);
    apply_particle_fog(frame.gpu(), system, fog, camera);
    for (std::size_t index : farthest_first(system, camera)) {
        const Vec3 d = system.particles[index].position - camera;
        const float len = length3(d);
        const float inverse = 1.0f / len;
        const Vec3 facing = len == 0.0f || !std::isfinite(inverse) || !(inverse > 0.0f) ? Vec3(0.0f) : d * inverse;
        queue_particle_quad(frame, system, index, camera, facing);
    }
}

}  // namespace orr
