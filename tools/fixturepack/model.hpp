// Skeletons ("SKL "), skeletal animations ("SKAN" v2/v3) and vertex-animated
// models ("TAN "), from small text forms.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"

namespace orr::fixturepack {

using Q4 = std::array<float, 4>;  // x, y, z, w
using V3 = std::array<float, 3>;

struct SkinWeightDef {
    std::int32_t bone = 0;
    float weight = 1.0f;
    V3 offset{};
};
struct SkinVertexDef {
    V3 normal{0, 0, 1};
    float s = 0, t = 0;
    std::vector<SkinWeightDef> weights;
};
struct SkinSurfaceDef {
    std::string name;
    std::vector<std::array<std::int32_t, 3>> triangles;
    std::vector<SkinVertexDef> vertices;
};
struct SkeletonDef {
    std::vector<std::pair<std::string, std::int32_t>> bones;  // name, parent (-1 none)
    std::vector<SkinSurfaceDef> surfaces;
};

struct BonePose {
    Q4 rotation{0, 0, 0, 1};  // as the reader keeps it; the file stores its conjugate
    V3 translation{};
};
struct AnimationFrameDef {
    V3 delta{};
    std::vector<BonePose> bones;
};
struct AnimationDef {
    int version = 3;
    float frame_time = 0.05f;
    V3 bounds_min{-32, -32, 0};
    V3 bounds_max{32, 32, 64};
    std::vector<AnimationFrameDef> frames;
};

struct TanSurfaceDef {
    std::string name;
    std::vector<std::array<std::int32_t, 3>> triangles;
    std::vector<std::array<float, 2>> tex_coords;
    std::vector<std::vector<V3>> frames;  // per frame, one position per vertex
};
struct TanDef {
    std::int32_t frame_count = 1;
    float frame_time = 0.1f;
    std::vector<std::string> tags;  // identity at the origin in every frame
    std::vector<TanSurfaceDef> surfaces;
};

// Text forms, one statement a line, "#" comments:
//   skeleton:  bone NAME PARENT | surface NAME | vertex S T BONE WEIGHT X Y Z [BONE WEIGHT X Y Z ...]
//              | triangle A B C                (vertices and triangles belong to the last surface)
//   animation: version 2|3 | frame_time F | bounds X Y Z X Y Z | frame [DX DY DZ]
//              | pose QX QY QZ QW TX TY TZ     (one pose per bone, in bone order, for the last frame)
//   tan:       frames N | frame_time F | tag NAME | surface NAME
//              | vertex S T X Y Z [X Y Z for each further frame] | triangle A B C
Result<SkeletonDef> parse_skeleton_text(std::string_view text);
Result<AnimationDef> parse_animation_text(std::string_view text);
Result<TanDef> parse_tan_text(std::string_view text);

// Version 3 skeleton; refuses what a strict reader would.
Result<Bytes> write_skeleton(const SkeletonDef& def);
Result<Bytes> write_skeletal_animation(const AnimationDef& def);
Result<Bytes> write_tan(const TanDef& def);

}  // namespace orr::fixturepack
