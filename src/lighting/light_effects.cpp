#include "lighting/light_effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "collision/box_trace.hpp"
#include "core/float.hpp"

namespace orr {

namespace {

std::uint8_t colour_byte(float v) { return saturating_cast<std::uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

// Divided by its length, when the inverse of the length is a finite normal number.
std::optional<Vec3> unit_by_inverse(Vec3 v) {
    const float inverse = 1.0f / length3(v);
    if (!std::isnormal(inverse)) return std::nullopt;
    return v / length3(v);
}

constexpr float SHADOW_REACH = 160.0f;
constexpr float SHADOW_RADIUS = 22.0f;
constexpr int SHADOW_SEGMENTS = 24;

}  // namespace

FlareBasis flare_basis(Vec3 d) {
    FlareBasis basis;
    basis.right = unit_by_inverse(Vec3(d.y, -d.x, 0.0f)).value_or(Vec3(1.0f, 0.0f, 0.0f));
    basis.up = unit_by_inverse(cross3(basis.right, d)).value_or(Vec3(0.0f));
    return basis;
}

std::vector<EffectMesh> light_flare_meshes(std::span<const DynamicLight> lights, Vec3 eye, Vec3 view_direction) {
    std::vector<EffectMesh> meshes;
    const FlareBasis basis = flare_basis(view_direction);
    static constexpr float CORNERS[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const DynamicLight& light : lights) {
        if (!light.flare) continue;
        const float half = std::clamp(light.radius, 8.0f, 48.0f);
        const float fade = std::min(length3(eye - light.position) / 32.0f, 1.0f);
        const std::uint8_t alpha = saturating_cast<std::uint8_t>(std::clamp(fade * 255.0f, 0.0f, 255.0f));
        EffectMesh& mesh = meshes.emplace_back();
        for (const auto& [cx, cy] : CORNERS) {
            platform::Vertex v;
            v.position = light.position + half * (cx * basis.right + cy * basis.up);
            v.texcoord = {0.5f + 0.5f * cx, 0.5f - 0.5f * cy};
            v.color[0] = colour_byte(light.colour.r);
            v.color[1] = colour_byte(light.colour.g);
            v.color[2] = colour_byte(light.colour.b);
            v.color[3] = alpha;
            v.normal = Vec4(0.0f);
            mesh.vertices.push_back(v);
        }
        mesh.indices = {0, 1, 2, 0, 2, 3};
    }
    return meshes;
}

PointTracer collision_point_tracer(const CollisionWorld& world) {
    return [&world](Vec3 from, Vec3 to) {
        const Trace t = trace_box(world, from, to, Vec3(0.0f));
        return PointTrace{t.fraction, t.normal};
    };
}

std::optional<EffectMesh> blob_shadow_mesh(const PointTracer& trace, Vec3 position) {
    const Vec3 start = position + Vec3(0.0f, 0.0f, 4.0f), end = position + Vec3(0.0f, 0.0f, -SHADOW_REACH);
    const PointTrace ground = trace(start, end);
    if (!(ground.fraction < 1.0f) || !(ground.normal.z >= 0.4f)) return std::nullopt;
    const Vec3 n = ground.normal;
    const Vec3 hit = start + ground.fraction * (end - start);
    const Vec3 centre = hit + 0.3f * n;
    const float strength = std::clamp((1.0f - length3(centre - position) / SHADOW_REACH) * 0.55f, 0.0f, 0.55f);
    const std::uint8_t alpha = saturating_cast<std::uint8_t>(std::clamp(strength * 255.0f, 0.0f, 255.0f));
    const Vec3 t1 = normalized(Vec3(0.0f, n.z, -n.y)).value_or(Vec3(0.0f));
    const Vec3 t2 = cross3(n, t1);

    EffectMesh mesh;
    auto add = [&](Vec3 p, Vec2 uv) {
        platform::Vertex v;
        v.position = p;
        v.texcoord = uv;
        const bool grounded = trace(p + 2.0f * n, p - 5.0f * n).fraction < 1.0f;
        v.color[0] = v.color[1] = v.color[2] = 0;
        v.color[3] = grounded ? alpha : 0;
        v.normal = Vec4(0.0f);
        mesh.vertices.push_back(v);
    };
    add(centre, {0.5f, 0.5f});
    for (int i = 0; i <= SHADOW_SEGMENTS; ++i) {
        const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(SHADOW_SEGMENTS);
        add(centre + SHADOW_RADIUS * (std::cos(a) * t1 + std::sin(a) * t2),
            {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (std::uint16_t k = 1; k <= SHADOW_SEGMENTS; ++k) mesh.indices.insert(mesh.indices.end(), {0, k, static_cast<std::uint16_t>(k + 1)});
    return mesh;
}

}  // namespace orr
