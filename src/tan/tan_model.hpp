// TAN vertex-animated models: per-frame compressed vertex positions, named
// tags (attachment points per frame) and surfaces with their detail levels.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"
#include "model_detail/model_detail.hpp"
#include "tan/model_reader.hpp"

namespace orr {

struct TanSurface {
    std::vector<DetailLevel> detail;
    std::string name;  // lower case
    std::vector<std::uint16_t> triangles;
    std::vector<Vec2> tex_coords;
    std::vector<std::vector<Vec3>> frames;  // per frame, one position per vertex
};

struct TanModel {
    std::vector<TanSurface> surfaces;
    std::map<std::string, std::vector<Vec3>, std::less<>> tag_positions;
    std::map<std::string, std::vector<Quat>, std::less<>> tag_rotations;
    float frame_interval = 0.0f;  // seconds per frame
};

Result<TanModel> parse_tan_model(ModelBytes bytes);

// The rotation whose matrix has the three axes as its columns.
Quat tan_axes_to_quat(const std::array<Vec3, 3>& axes);

}  // namespace orr
