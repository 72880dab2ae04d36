#include "weapons/vertex_model.hpp"

#include <algorithm>
#include <cmath>

#include "core/float.hpp"
#include "core/rotation.hpp"

namespace orr {

std::vector<Vec3> animate_vertex_model(std::span<const std::vector<Vec3>> frames, float frame_rate, float time,
                                       bool loop, const Transform& at, float scale) {
    if (frames.empty()) return {};
    const std::size_t count = frames.size();
    const float moment = std::isfinite(time) && time > 0.0f && std::isfinite(frame_rate) && frame_rate > 0.0f
                             ? time * frame_rate
                             : 0.0f;
    const float whole = std::floor(moment);
    std::size_t first = 0;
    std::size_t second = 0;
    float blend = 0.0f;
    if (loop) {
        first = static_cast<std::size_t>(saturating_cast<std::uint64_t>(whole) % count);
        second = (first + 1) % count;
        blend = moment - whole;
    } else if (whole >= static_cast<float>(count - 1)) {
        first = second = count - 1;
    } else {
        first = static_cast<std::size_t>(whole);
        second = first + 1;
        blend = moment - whole;
    }
    const std::vector<Vec3>& a = frames[first];
    const std::vector<Vec3>& b = frames[second];
    std::vector<Vec3> out(frames.front().size());
    for (std::size_t v = 0; v < out.size(); ++v) {
        Vec3 local = v < a.size() ? a[v] : Vec3(0.0f);
        if (v < a.size() && v < b.size()) local = a[v] + (b[v] - a[v]) * blend;
        out[v] = at.translation + rotate_vector(at.rotation, local * scale);
    }
    return out;
}

}  // namespace orr
