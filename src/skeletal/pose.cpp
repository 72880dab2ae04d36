#include "skeletal/pose.hpp"

#include <algorithm>
#include <cmath>

#include "core/float.hpp"

namespace orr {

namespace {

Quat normalize4(const Quat& q) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return quat_xyzw(q.x / len, q.y / len, q.z / len, q.w / len);
}

// floor(p) as an index, saturating (NaN -> 0).
std::uint64_t floor_index(float p) { return saturating_cast<std::uint64_t>(std::floor(p)); }

}  // namespace

PoseList sample_animation_frame(const SkeletalAnimation& animation, float time, bool looping) {
    const std::uint64_t count = animation.frames.size();
    if (count == 0) return {};
    const float d = animation.frame_time;
    float t = time < 0.0f ? 0.0f : time;
    float p = 0.0f;
    std::uint64_t i = 0, j = 0;
    if (looping) {
        const float period = static_cast<float>(count) * d;
        const float tp = period > 0.0f ? std::fmod(t, period) : 0.0f;
        p = d > 0.0f ? tp / d : 0.0f;
        i = floor_index(p) % count;
        j = i + 1 == count ? 0 : i + 1;
    } else {
        p = d > 0.0f ? t / d : 0.0f;
        const float last = static_cast<float>(count - 1);
        if (p > last) p = last;
        i = floor_index(p) % count;
        j = std::min(i + 1, count - 1);
    }
    float fraction = p - std::floor(p);
    if (!std::isfinite(fraction)) fraction = 0.0f;
    const auto& a = animation.frames[i].bones;
    const auto& b = animation.frames[j].bones;
    const std::size_t bones = std::min(a.size(), b.size());
    PoseList out;
    out.reserve(bones);
    for (std::size_t k = 0; k < bones; ++k) out.push_back(quat_slerp(a[k], b[k], fraction));
    return out;
}

PoseList compute_bone_pose(const Skeleton& skeleton, std::span<const Transform> local) {
    const std::size_t n = std::min(skeleton.bones.size(), local.size());
    PoseList out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& parent = skeleton.bones[i].parent;
        // The reader keeps parents below their children; a list cut short
        // still holds every parent of the bones it holds.
        if (!parent || *parent >= i) {
            out[i] = local[i];
            continue;
        }
        const Transform& p = out[*parent];
        out[i].rotation = normalize4(quat_product(p.rotation, local[i].rotation));
        out[i].translation = p.translation + rotate_vector(p.rotation, local[i].translation);
    }
    return out;
}

Result<std::vector<float>> stretch_bone_chains(const Skeleton& skeleton, PoseList& poses,
                                               std::span<const BoneScale> factors) {
    const std::size_t n = skeleton.bones.size();
    if (poses.size() < n) return Error("Pose list shorter than the skeleton");
    for (const auto& f : factors)
        if (f.bone >= n) return Error("Bone factor names no bone");
    const PoseList unstretched = poses;
    std::vector<float> accumulated(n, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& parent = skeleton.bones[i].parent;
        const bool has_parent = parent && *parent < i;
        const float d = has_parent ? accumulated[*parent] : 1.0f;
        float c = 1.0f;
        for (const auto& f : factors)
            if (f.bone == i) {
                c = f.factor;
                break;
            }
        accumulated[i] = c * d;
        if (has_parent)
            poses[i].translation =
                (unstretched[i].translation - unstretched[*parent].translation) * d + poses[*parent].translation;
    }
    return accumulated;
}

Result<Vec3> skin_vertex(std::span<const SkinWeight> weights, std::span<const Transform> poses) {
    Vec3 sum(0.0f);
    for (const auto& w : weights) {
        if (w.bone >= poses.size()) return Error("Skin weight bone outside the pose list");
        const Transform& t = poses[w.bone];
        sum += w.weight * (t.translation + rotate_vector(t.rotation, w.offset));
    }
    return sum;
}

Result<float> max_skin_displacement(std::span<const SkinSurface> surfaces, float start, std::span<const Transform> a,
                                    std::span<const Transform> b) {
    float best = start;
    for (const auto& surface : surfaces) {
        for (const auto& v : surface.vertices) {
            float distance = 0.0f;
            if (!v.weights.empty()) {
                const Vec3 pa = TRY(skin_vertex(v.weights, a));
                const Vec3 pb = TRY(skin_vertex(v.weights, b));
                const Vec3 d = pa - pb;
                distance = length3(d);
            }
            // A NaN on either side yields the other value.
            if (std::isnan(best)) best = distance;
            else if (!std::isnan(distance) && distance > best) best = distance;
        }
    }
    return best;
}

std::uint8_t fade_alpha_byte(float alpha) {
    // NaN stays NaN through the clamp and saturates to 0.
    return saturating_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
}

Result<void> draw_faded_posed_model(SkeletalModelInstance& instance, std::string_view animation, float time,
                                    const Transform& world, float alpha, const QueueModelTranslucency& queue) {
    const auto found = instance.animations.find(animation);
    if (found == instance.animations.end()) return {};
    const PoseList local = sample_animation_frame(found->second, time, true);
    const PoseList poses = compute_bone_pose(instance.skeleton, local);
    const std::uint8_t alpha_byte = fade_alpha_byte(alpha);
    const std::size_t surfaces = std::min(instance.skeleton.surfaces.size(), instance.meshes.size());
    for (std::size_t s = 0; s < surfaces; ++s) {
        const SkinSurface& surface = instance.skeleton.surfaces[s];
        if (surface.name.starts_with("cap_")) continue;
        auto& mesh = instance.meshes[s];
        if (!mesh) continue;
        const std::size_t n = std::min(surface.vertices.size(), mesh->vertices.size());
        for (std::size_t v = 0; v < n; ++v) {
            const Vec3 skinned = TRY(skin_vertex(surface.vertices[v].weights, poses));
            auto& out = mesh->vertices[v];
            out.position = world.translation + rotate_vector(world.rotation, instance.scale * skinned);
            out.color[0] = out.color[1] = out.color[2] = 255;
            out.color[3] = alpha_byte;
        }
        if (queue) queue(*mesh, 1);
    }
    return {};
}

}  // namespace orr
