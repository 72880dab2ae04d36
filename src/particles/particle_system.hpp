// Particle systems: the emitters of one model definition or of a map's
// emitter entities, the particles they made, the two shared particle
// materials, the spawn-frame cache of the analytic path and a random state.
//
// An emitter's immutable part (declaration, frame textures, sprite stage,
// light track) is shared between copies, so a per-owner copy of a system
// costs only the runtime fields.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "animation_events/animation_events.hpp"
#include "core/math.hpp"
#include "materials/material.hpp"
#include "platform/gpu.hpp"

namespace orr {

inline constexpr std::size_t MAX_PARTICLES = 4096;
inline constexpr std::uint32_t MODEL_RANDOM_STATE = 1;
inline constexpr std::uint32_t MAP_RANDOM_STATE = 1450744508;  // 0x56789ABC

using ParticleTexture = std::shared_ptr<const platform::Texture>;
using ParticleMaterial = std::shared_ptr<const platform::Material>;

// A range drawn from as min + (max - min) x u.
struct ValueRange {
    float min = 0.0f;
    float max = 0.0f;
    bool operator==(const ValueRange&) const = default;
};

struct RangeVec3 {
    ValueRange x;
    ValueRange y;
    ValueRange z;
    bool operator==(const RangeVec3&) const = default;
};

// The fields an emitter block sets; the defaults are a fresh block's.
struct EmitterDeclaration {
    std::string name;
    std::string light_style;
    std::string model;
    std::optional<std::string> tag;
    // Half extents; a negative one leaves its axis free.
    std::optional<Vec3> constrain;
    float size_min = 0.3f;
    float size_max = 0.3f;
    float life_min = 1.0f;
    float life_max = 1.0f;
    RangeVec3 offset;
    RangeVec3 offset_along_axis;
    RangeVec3 random_velocity;
    RangeVec3 acceleration;
    // 0 continuous, 1 burst.
    std::uint32_t emission = 0;
    float burst_time = 0.0f;
    std::uint32_t burst_count = 0;
    Vec3 light_colour{0.0f};
    float light_radius = 0.0f;
    // 0 or 1: the light's onlylightents switch; 2: no light.
    std::uint8_t light_only_entities = 2;
    bool light_small = false;
    Vec3 constant_velocity{0.0f};
    float spawn_rate = 0.0f;
    float size_rate = 0.0f;
    float speed = 0.0f;
    float fade_in = 0.0f;
    float alpha = 1.0f;
    Vec3 colour{1.0f};
    bool no_deadtime = false;
    bool velocity_in_frame = false;
    bool fade_out = false;
    bool random_roll = false;
    bool sphere = false;
    bool start_off = false;

    bool has_light() const { return light_only_entities != 2; }
    bool operator==(const EmitterDeclaration&) const = default;
};

// What copies of an emitter share.
struct EmitterArt {
    EmitterDeclaration declaration;
    std::vector<ParticleTexture> frames;
    MaterialStage sprite;
    std::optional<std::vector<Vec3>> light_track;
};

struct Emitter {
    std::shared_ptr<const EmitterArt> art;
    std::optional<Vec3> light_sample;
    std::uint64_t owner = 0;
    Quat world_rotation = QUAT_IDENTITY;
    Vec3 world_position{0.0f};
    Quat local_rotation = QUAT_IDENTITY;
    Vec3 local_translation{0.0f};
    float scale = 1.0f;
    float spawn_accumulator = 0.0f;
    bool item = false;
    // Index of the system's material: 0 alpha-blended, 1 additive.
    std::uint8_t additive = 0;
    bool active = true;
    // 0 off, 1 on (animation events), 2 follow start_off.
    std::uint8_t animation_state = 2;

    const EmitterDeclaration& declaration() const;
    // The declaration of this emitter alone: a shared one is copied first.
    EmitterDeclaration& edit_declaration();
    // The sprite's frame count (the stage's frame names, loaded or not).
    std::size_t frame_count() const;
};

struct Particle {
    std::uint64_t emitter = 0;
    Vec3 position{0.0f};
    Vec3 origin{0.0f};
    Vec3 velocity{0.0f};
    Vec3 acceleration{0.0f};
    float age = 0.0f;
    float lifetime = 0.0f;
    float size = 0.0f;
    float rotation = 0.0f;
    bool operator==(const Particle&) const = default;
};

// The rotation and position a particle was spawned from.
using SpawnFrame = Transform;

// Per tag, one entry per animation frame.
struct PropTagTracks {
    std::map<std::string, std::vector<Vec3>, std::less<>> tag_positions;
    std::map<std::string, std::vector<Quat>, std::less<>> tag_rotations;
};

// An animated map model carrying emitters.
struct EmitterOwner {
    std::string animation;
    std::optional<PropTagTracks> prop;
    std::uint64_t entity = 0;
    AnimationEvents events;
    Quat rotation = QUAT_IDENTITY;
    Vec3 origin{0.0f};
    float scale = 1.0f;
    float animation_length = 1.0f;
    float frame_time = 0.05f;
};

using SpawnFrameKey = std::pair<std::uint64_t, std::uint32_t>;

struct ParticleSystem {
    std::vector<EmitterOwner> owners;
    std::vector<Emitter> emitters;
    std::vector<Particle> particles;
    // [0] alpha-blended, [1] additive; empty where no GPU made them (tests).
    std::vector<ParticleMaterial> materials;
    std::uint32_t random_state = MODEL_RANDOM_STATE;
    std::map<SpawnFrameKey, SpawnFrame> spawn_frames;
    float last_time = 0.0f;
};

// One xorshift32 step (13, 17, 5).
constexpr std::uint32_t xorshift32(std::uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}
// A draw's uniform value in [0, 1): its top 24 bits.
constexpr float unit_draw(std::uint32_t x) { return static_cast<float>(x >> 8) * 0x1p-24f; }
inline float sample_range(ValueRange r, float u) { return r.min + (r.max - r.min) * u; }
// The analytic path's seed of serial s of emitter i.
constexpr std::uint32_t particle_seed(std::uint64_t emitter, std::uint32_t serial) {
    return ((serial + 1u) * 2654435769u) ^ ((static_cast<std::uint32_t>(emitter) + 1u) * 7919u);
}

// Entity id -> its state, whose first byte is the on flag.
using ActivationStates = std::map<std::uint64_t, std::vector<std::uint8_t>>;

void refresh_emitter_activity(ParticleSystem& system, const ActivationStates& states);
void remove_stopped_particles(std::vector<Particle>& particles, const std::vector<Emitter>& emitters);
// Sets start_off, clears active and the animation state, drops its particles.
void switch_emitter_off(ParticleSystem& system, std::size_t emitter);

struct EmitterOwnerStatus {
    bool any_active = false;
    std::uint64_t particle_count = 0;
    bool operator==(const EmitterOwnerStatus&) const = default;
};
std::optional<EmitterOwnerStatus> emitter_owner_status(const ParticleSystem& system, std::uint64_t owner);

// The template's emitters and materials; no particles, no spawn frames,
// random state 1, last_time 0.
ParticleSystem clone_particle_system(const ParticleSystem& source);

// Shortest arc turning +X onto the unit direction d.
Quat shortest_arc_from_x(Vec3 d);
// d scaled by 1/|d| when that inverse is a finite normal number, else zero.
Vec3 normalize_or_zero(Vec3 d);

}  // namespace orr
