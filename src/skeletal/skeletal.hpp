// Skeletal models: a character's definition (model folder, skeleton file,
// surface shaders, scale, animation aliases), SKL skeletons with skinned
// surfaces and SKAN animations with one transform per bone per frame.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"
#include "tan/model_reader.hpp"

namespace orr {

struct AssetPack;

struct SkeletalDefinition {
    std::string path;  // model folder, "/" separated, no trailing "/"
    std::string skelmodel;
    std::map<std::string, std::string, std::less<>> surface_shaders;  // lower-case surface -> shader
    std::map<std::string, std::string, std::less<>> animations;       // lower-case alias -> file
    float scale = 1.0f;
};

struct SkeletonBone {
    std::optional<std::uint32_t> parent;  // always below the bone's own index
    std::string name;
};

struct SkinWeight {
    std::uint32_t bone = 0;
    float weight = 0.0f;
    Vec3 offset{0.0f};
};

struct SkinVertex {
    std::vector<SkinWeight> weights;  // sum to 1
    Vec2 tex_coord{0.0f};
};

struct SkinSurface {
    std::string name;  // lower case
    std::vector<std::uint16_t> triangles;
    std::vector<SkinVertex> vertices;
};

struct Skeleton {
    std::vector<SkeletonBone> bones;
    std::vector<SkinSurface> surfaces;
};

struct AnimationFrame {
    std::vector<Transform> bones;
    Vec3 delta{0.0f};
    Vec3 bounds_min{0.0f};
    Vec3 bounds_max{0.0f};
};

struct SkeletalAnimation {
    std::vector<AnimationFrame> frames;
    float frame_time = 0.0f;
    float horizontal_delta = 0.0f;
    std::set<std::uint32_t> repaired_bones;
};

Result<SkeletalDefinition> load_skeletal_definition(AssetPack& pack, std::string_view name);
// The definition text after reading; `load_skeletal_definition` decodes and calls it.
Result<SkeletalDefinition> parse_skeletal_definition(std::string_view text);

Result<Skeleton> parse_skeleton_file(ModelBytes bytes);

// Set for bones that move no vertex and whose names begin with "tag_".
std::vector<bool> tag_bone_tolerance_flags(const Skeleton& skeleton);

// `tolerance.size()` is the bone count the animation must have.
Result<SkeletalAnimation> parse_skan_animation(ModelBytes bytes, const std::vector<bool>& tolerance);
Result<SkeletalAnimation> parse_skan_animation_strict(ModelBytes bytes, std::uint32_t bone_count);

}  // namespace orr
