// Poses of a skeletal model: a clip sampled at a time into per-bone local
// transforms, composed along the bone hierarchy, bone chains stretched by
// factors, vertices skinned, and emitters carried along with moving transforms.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"
#include "core/rotation.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

using PoseList = std::vector<Transform>;


struct BoneScale {
    std::uint32_t bone = 0;
    float factor = 1.0f;
};

// Looping wraps the time over the clip; otherwise it holds on the last frame.
// A clip without frames gives an empty list.
PoseList sample_animation_frame(const SkeletalAnimation& animation, float time, bool looping);
// As long as the shorter of the skeleton and the local list.
PoseList compute_bone_pose(const Skeleton& skeleton, std::span<const Transform> local);
// The accumulated factor of every bone; a list shorter than the skeleton or a
// factor naming no bone is an error and leaves the poses unchanged.
Result<std::vector<float>> stretch_bone_chains(const Skeleton& skeleton, PoseList& poses,
                                               std::span<const BoneScale> factors);
// A weight naming a bone beyond the list is an error.
Result<Vec3> skin_vertex(std::span<const SkinWeight> weights, std::span<const Transform> poses);
Result<float> max_skin_displacement(std::span<const SkinSurface> surfaces, float start, std::span<const Transform> a,
                                    std::span<const Transform> b);
// trunc(clamp(clamp(alpha, 0, 1) x 255, 0, 255)); NaN gives 0.
std::uint8_t fade_alpha_byte(float alpha);

// One drawable mesh of a posed surface, rewritten by each posing.
struct PosedVertex {
    Vec3 position{0.0f};
    Vec2 texcoord{0.0f};
    std::uint8_t color[4] = {255, 255, 255, 255};
    Vec4 normal{0.0f};
};
struct PosedMesh {
    std::vector<PosedVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::uint32_t texture_id = 0;
};

struct SkeletalModelInstance {
    Skeleton skeleton;
    std::map<std::string, SkeletalAnimation, std::less<>> animations;
    float scale = 1.0f;
    std::vector<std::optional<PosedMesh>> meshes;  // one per skeleton surface
};

// Hands a mesh to the translucency queue with a blend kind byte.
using QueueModelTranslucency = std::function<void(const PosedMesh& mesh, std::uint8_t blend_kind)>;

// Poses with the named clip (looping) and queues every surface but the
// "cap_" ones; an unknown clip draws nothing. Fails when the skeleton's
// weights name bones the clip does not pose.
Result<void> draw_faded_posed_model(SkeletalModelInstance& instance, std::string_view animation, float time,
                                    const Transform& world, float alpha, const QueueModelTranslucency& queue);

struct BoundTransform {
    std::uint64_t id = 0;
    Transform transform;
};

// Works on any emitter record with these five fields.
template <typename EmitterT>
void move_bound_emitters(std::span<EmitterT> emitters, std::span<const BoundTransform> bindings) {
    for (auto& e : emitters) {
        for (const auto& b : bindings) {
            if (b.id != e.binding_id) continue;
            e.world_position = b.transform.translation + rotate_vector(b.transform.rotation, e.local_offset);
            e.world_rotation = quat_product(b.transform.rotation, e.local_rotation);
            break;
        }
    }
}

}  // namespace orr
