// Effect bursts whose particles are computed, not simulated: particle k of a
// burst at a given age follows from the emitter's seed alone, so the same
// seed, index and age always give the same particle and nothing is stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/math.hpp"
#include "particles/particles.hpp"

namespace orr {

inline constexpr std::uint32_t PARTICLE_INDEX_STEP = 2654435761u;

struct SampledParticle {
    std::string model;
    std::optional<std::string> extra_name;
    Vec3 position{0.0f};
    float age = 0.0f;
    float size = 0.0f;
    float opacity = 0.0f;
};

// The emitter's model path without a leading "models/" and a trailing ".tik".
std::string particle_model_name(std::string_view model_path);

// Particle `index` of the burst `age` seconds in; none once it has died.
std::optional<SampledParticle> sample_emitter_particle(std::uint32_t seed, const EmitterDefinition& emitter, float age,
                                                       std::string_view model_path, std::uint32_t index);

}  // namespace orr
