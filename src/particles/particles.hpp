// The game's particles and the emitters a map places. Only what the session
// world of a visit holds exists so far: the particle simulation and drawing
// join with their own issue.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "environment/fog_state.hpp"

namespace orr {

struct AssetPack;

struct Emitter {
    std::uint64_t binding_id = 0;
    Quat local_rotation = QUAT_IDENTITY;
    Vec3 local_offset{0.0f};
    Quat world_rotation = QUAT_IDENTITY;
    Vec3 world_position{0.0f};
};

// A decorative model an emitter entity places beside its particles.
struct EmitterModel {
    std::uint64_t entity = 0;
    Vec3 position{0.0f};
};

struct MapEmitters {
    std::vector<Emitter> emitters;
    std::vector<EmitterModel> models;
};

// A range drawn from as min + r x (max - min).
struct ValueRange {
    float min = 0.0f;
    float max = 0.0f;
};

struct RangeVec3 {
    ValueRange x;
    ValueRange y;
    ValueRange z;
};

// The fields of an emitter's definition that sampled bursts read.
struct EmitterDefinition {
    ValueRange size;
    // Size change per second.
    float size_growth = 0.0f;
    ValueRange lifetime;
    RangeVec3 offset1;
    RangeVec3 offset2;
    RangeVec3 velocity;
    // Added to the velocity's x.
    float forward_speed = 0.0f;
    RangeVec3 acceleration;
    float opacity = 1.0f;
    bool fade_out = false;
    std::optional<std::string> extra_name;
};

struct Particle {
    Vec3 position{0.0f};
};

struct ParticleSystem {
    std::vector<Particle> particles;
};

// The transform at which a newly seen particle of an emitter is born (its
// birth time given), and whether a would-be particle may be emitted.
using EmitterPlacement = std::function<Transform(const Emitter& emitter, float birth_time)>;
using EmitterGate = std::function<bool(const Emitter& emitter, float birth_time)>;

// Rebuilds the system's live particles for the clock value and draws them.
// The update joins with the particles' own issue; owners already call it.
void update_model_emitters(ParticleSystem& system, float time, float scale, const EmitterPlacement& placement,
                           const EmitterGate& gate, Vec3 camera, const FogState& fog);

// The map's emitters from its entities; no emitter kinds are known yet, so
// every map gives none.
Result<MapEmitters> spawn_map_emitters(AssetPack& pack, const BspMap& map);

}  // namespace orr
