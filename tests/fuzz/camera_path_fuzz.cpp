// fuzz-libs: orr_cinematic
// fuzz-seeds: camera-path
// Reads any text as a camera path: no crash; a path that loads has 1 to 256
// nodes with rising start times, and samples to finite poses.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cinematic/camera_path.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool finite(const orr::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto path = orr::parse_camera_path(text);
    if (!path) return 0;
    require(!path->nodes.empty() && path->nodes.size() <= orr::MAX_CAMERA_NODES);
    for (std::size_t i = 1; i < path->nodes.size(); ++i) {
        require(path->nodes[i].start_time > path->nodes[i - 1].start_time);
    }
    for (const float t : {-1.0f, 0.0f, 0.3f, 2.5f, 1e6f}) {
        const orr::CameraPose pose = orr::sample_camera_path(*path, t);
        require(finite(pose.eye) && finite(pose.target) && finite(pose.up));
    }
    return 0;
}
