#include "footing/footing.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "collision/box_trace.hpp"
#include "core/json/number.hpp"
#include "core/rotation.hpp"
#include "skeletal/pose.hpp"

namespace orr {

namespace {

constexpr float NEARLY_ONE = 0.99999976f;

std::optional<std::uint32_t> bone_named(const Skeleton& skeleton, const std::string& name) {
    for (std::size_t i = 0; i < skeleton.bones.size(); ++i)
        if (skeleton.bones[i].name == name) return static_cast<std::uint32_t>(i);
    return std::nullopt;
}

// The parent's world rotation inverted times `world`, or `world` for a root.
Quat local_rotation_of(const Skeleton& skeleton, const std::vector<Transform>& posed, std::uint32_t bone,
                       const Quat& world) {
    const auto& parent = skeleton.bones[bone].parent;
    if (!parent || *parent >= posed.size()) return normalize_rotation(world);
    return normalize_rotation(quat_product(conjugate_rotation(posed[*parent].rotation), world));
}

void bend_leg(const FootLeg& leg, const Skeleton& skeleton, std::vector<Transform>& local, float lift) {
    const std::vector<Transform> before = compute_bone_pose(skeleton, local);
    if (leg.thigh >= before.size() || leg.calf >= before.size() || leg.foot >= before.size()) return;
    const Vec3 a = before[leg.thigh].translation, b = before[leg.calf].translation, c = before[leg.foot].translation;
    const float upper = length3(b - a), lower = length3(c - b);
    if (upper < 0.01f || lower < 0.01f) return;

    const Vec3 target = c + Vec3(0.0f, 0.0f, lift);
    const float reach = length3(target - a);
    const float inverse = 1.0f / reach;
    const Vec3 j = inverse > 0.0f && std::isfinite(inverse) ? (target - a) * inverse : Vec3(0.0f);
    // Written as max then min: the bounds cannot cross, but a NaN must not reach std::clamp.
    const float d = std::min(std::max(reach, std::fabs(upper - lower) + 0.001f), upper + lower - 0.001f);

    const Vec3 along = b - a;
    const Vec3 across = along - j * dot3(along, j);
    const std::optional<Vec3> n = normalized(across);
    if (!n || dot3(*n, *n) < 0.5f) return;

    const float knee_along = (d * d + upper * upper - lower * lower) / (2.0f * d);
    const float h = std::sqrt(std::max(upper * upper - knee_along * knee_along, 0.0f));
    const Vec3 knee = a + j * knee_along + *n * h;

    const Quat q1 = shortest_arc(*normalized(b - a), normalized(knee - a).value_or(Vec3(1, 0, 0)));
    const Quat thigh_world = quat_product(q1, before[leg.thigh].rotation);
    local[leg.thigh].rotation = local_rotation_of(skeleton, before, leg.thigh, thigh_world);

    const std::vector<Transform> bent = compute_bone_pose(skeleton, local);
    const Vec3 new_knee = bent[leg.calf].translation;
    const Vec3 new_foot = bent[leg.foot].translation;
    const Vec3 wanted = a + j * d;
    const Quat q2 = shortest_arc(normalized(new_foot - new_knee).value_or(Vec3(1, 0, 0)),
                                 normalized(wanted - new_knee).value_or(Vec3(1, 0, 0)));
    const Quat calf_world = quat_product(q2, bent[leg.calf].rotation);
    local[leg.calf].rotation = local_rotation_of(skeleton, bent, leg.calf, calf_world);
    local[leg.foot].rotation =
        normalize_rotation(quat_product(conjugate_rotation(calf_world), before[leg.foot].rotation));
}

}  // namespace

Quat conjugate_rotation(const Quat& q) { return quat_xyzw(-q.x, -q.y, -q.z, q.w); }

Quat shortest_arc(Vec3 from, Vec3 to) {
    const float c = dot3(from, to);
    if (c > NEARLY_ONE) return QUAT_IDENTITY;
    if (c < -NEARLY_ONE) {
        Vec3 axis = cross3(Vec3(1, 0, 0), from);
        if (dot3(axis, axis) < 1e-6f) axis = cross3(Vec3(0, 1, 0), from);
        const Vec3 u = normalized(axis).value_or(Vec3(0, 0, 1));
        return quat_xyzw(u.x, u.y, u.z, 0.0f);
    }
    const Vec3 axis = cross3(from, to);
    return normalize_rotation(quat_xyzw(axis.x, axis.y, axis.z, 1.0f + c));
}

FootPlacement build_foot_placement(const Skeleton& skeleton, std::span<const Transform> local, float scale) {
    const std::vector<Transform> posed = compute_bone_pose(skeleton, local);
    FootPlacement legs;
    for (const char* side : {"L", "R"}) {
        const auto thigh = bone_named(skeleton, std::string(side) + "Thigh");
        const auto calf = bone_named(skeleton, std::string(side) + "Calf");
        const auto foot = bone_named(skeleton, std::string(side) + "Foot");
        if (!thigh || !calf || !foot || *foot >= posed.size()) continue;
        const float foot_z = posed[*foot].translation.z;
        float lowest = foot_z;
        for (const SkinSurface& surface : skeleton.surfaces) {
            for (const SkinVertex& vertex : surface.vertices) {
                const auto on_foot = std::find_if(vertex.weights.begin(), vertex.weights.end(),
                                                  [&](const SkinWeight& w) { return w.bone == *foot; });
                if (on_foot == vertex.weights.end() || !(on_foot->weight > 0.5f)) continue;
                const Result<Vec3> at = skin_vertex(vertex.weights, posed);
                if (at && at->z < lowest) lowest = at->z;
            }
        }
        const float sole = std::min(std::max((foot_z - lowest) * scale, 0.0f), 8.0f);
        legs.push_back({*thigh, *calf, *foot, std::isfinite(sole) ? sole : 0.0f});
    }
    return legs;
}

void apply_foot_placement(const FootPlacement& legs, const Skeleton& skeleton, std::vector<Transform>& local,
                          FootOffsets& offsets, const CollisionWorld& world, const Transform& model, float scale,
                          float dt, bool enabled) {
    if (!(dt > 0.0f)) return;
    const float k = 1.0f - std::exp(-24.0f * dt);
    for (std::size_t i = 0; i < legs.size() && i < offsets.offsets.size(); ++i) {
        float& offset = offsets.offsets[i];
        const FootLeg& leg = legs[i];
        if (!enabled) {
            offset = offset + (0.0f - offset) * k;
            continue;
        }
        const std::vector<Transform> posed = compute_bone_pose(skeleton, local);
        if (leg.foot >= posed.size()) continue;
        const Vec3 f = rotate_vector(model.rotation, posed[leg.foot].translation * scale) + model.translation;
        const Vec3 start(f.x, f.y, f.z + 10.0f - leg.sole);
        const Trace t = trace_box(world, start, start - Vec3(0.0f, 0.0f, 22.0f), Vec3(1.5f, 1.5f, 0.0f));
        float target = 0.0f;
        if (!t.start_solid && t.fraction < 1.0f && !(t.normal.z < 0.65f)) {
            const float ground = start.z - 22.0f * t.fraction;
            const float u = ground + leg.sole + 0.15f - f.z;
            const bool planted = f.z - leg.sole - model.translation.z < 5.0f;
            if (u > 0.0f || planted) target = std::min(std::max(u, -8.0f), 8.0f);
        }
        offset = offset + (target - offset) * k;
        bend_leg(leg, skeleton, local, offset / scale);
    }
}

void write_foot_placement_state(const FootOffsets& offsets, std::string& out) {
    out += "{\"offsets\":[";
    for (std::size_t i = 0; i < offsets.offsets.size(); ++i) {
        if (i) out += ',';
        json::append_f32(out, offsets.offsets[i]);
    }
    out += "]}";
}

}  // namespace orr
