// Camera paths "cams/{name}.cam": a chain of spline nodes, each a position,
// an orientation and a speed, read once when a scene's area or level is built
// and sampled every frame while the scene runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_pack.hpp"
#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

inline constexpr std::size_t MAX_CAMERA_PATH_BYTES = 99'999;
inline constexpr std::size_t MAX_CAMERA_NODES = 256;

struct CameraNode {
    Quat rotation;
    Vec3 origin;
    // Seconds from the path's start.
    float start_time = 0.0f;
    float speed = 0.0f;
};

// Never empty.
struct CameraPath {
    std::vector<CameraNode> nodes;
};

struct CameraPose {
    Vec3 eye;
    Vec3 target;
    Vec3 up;
};

std::string camera_path_file(std::string_view name);

// The path's text as read from the pack (see load_camera_path).
Result<CameraPath> parse_camera_path(std::string_view text);
Result<CameraPath> load_camera_path(AssetPack& pack, std::string_view name);

// The pose at `t` seconds since the path started.
CameraPose sample_camera_path(const CameraPath& path, float t);

}  // namespace orr
