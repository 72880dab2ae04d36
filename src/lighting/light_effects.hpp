// The meshes of the two light effects: a camera-facing flare quad per frame
// light that asks for one, and the soft shadow mark on the ground under a
// point. The translucency queue draws them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "collision/collision_world.hpp"
#include "lighting/lighting.hpp"
#include "platform/gpu.hpp"

namespace orr {

struct EffectMesh {
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// The camera basis of the flares: right and up of a view direction.
struct FlareBasis {
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f};
};
FlareBasis flare_basis(Vec3 view_direction);

// One quad per light with `flare` set, in list order.
std::vector<EffectMesh> light_flare_meshes(std::span<const DynamicLight> lights, Vec3 eye, Vec3 view_direction);

struct PointTrace {
    float fraction = 1.0f;
    Vec3 normal{0.0f};
};
using PointTracer = std::function<PointTrace(Vec3 from, Vec3 to)>;
PointTracer collision_point_tracer(const CollisionWorld& world);

// The shadow mark under the position; none without ground within 160 units
// below or on ground too steep.
std::optional<EffectMesh> blob_shadow_mesh(const PointTracer& trace, Vec3 position);

}  // namespace orr
