#include "ambient_animation/particle_sampling.hpp"

#include <algorithm>

namespace orr {

namespace {

// Xorshift from the seed and the particle's index; each draw in [0, 1).
class ParticleRandom {
public:
    ParticleRandom(std::uint32_t seed, std::uint32_t index) : state_(seed + index * PARTICLE_INDEX_STEP) {}

    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * 0x1.0p-24f;
    }
    float in(const ValueRange& range) { return range.min + next() * (range.max - range.min); }

private:
    std::uint32_t state_;
};

}  // namespace

std::string particle_model_name(std::string_view model_path) {
    if (model_path.starts_with("models/")) model_path.remove_prefix(7);
    if (model_path.ends_with(".tik")) model_path.remove_suffix(4);
    return std::string(model_path);
}

std::optional<SampledParticle> sample_emitter_particle(std::uint32_t seed, const EmitterDefinition& emitter, float age,
                                                       std::string_view model_path, std::uint32_t index) {
    ParticleRandom random(seed, index);
    const float lifetime = random.in(emitter.lifetime);
    if (age >= lifetime) return std::nullopt;
    // The order of the draws is part of the particle: keep it.
    Vec3 offset1, offset2, velocity, acceleration;
    offset1.x = random.in(emitter.offset1.x);
    offset1.y = random.in(emitter.offset1.y);
    offset1.z = random.in(emitter.offset1.z);
    offset2.x = random.in(emitter.offset2.x);
    offset2.y = random.in(emitter.offset2.y);
    offset2.z = random.in(emitter.offset2.z);
    velocity.x = random.in(emitter.velocity.x);
    velocity.y = random.in(emitter.velocity.y);
    velocity.z = random.in(emitter.velocity.z);
    acceleration.x = random.in(emitter.acceleration.x);
    acceleration.y = random.in(emitter.acceleration.y);
    acceleration.z = random.in(emitter.acceleration.z);
    const float size = random.in(emitter.size);

    velocity.x += emitter.forward_speed;
    SampledParticle particle;
    particle.model = particle_model_name(model_path);
    particle.extra_name = emitter.extra_name;
    for (int c = 0; c < 3; ++c) {
        particle.position[c] = offset1[c] + offset2[c] + velocity[c] * age + 0.5f * acceleration[c] * age * age;
    }
    particle.age = age;
    particle.size = std::max(size + emitter.size_growth * age, 0.0f);
    particle.opacity = emitter.opacity * (emitter.fade_out ? std::max(1.0f - age / lifetime, 0.0f) : 1.0f);
    return particle;
}

}  // namespace orr
