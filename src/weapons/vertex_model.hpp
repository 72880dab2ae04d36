// A vertex-animated model posed for drawing: the frame pair at a moment,
// its vertices blended, then scaled, turned and moved into place.
#pragma once

#include <span>
#include <vector>

#include "core/math.hpp"

namespace orr {

// `frames` holds one position per vertex per frame; `frame_rate` frames a
// second. Looping wraps the moment over the frames, otherwise it holds on the
// last. A vertex missing from either frame of the pair keeps the first
// frame's position, or the origin without one.
std::vector<Vec3> animate_vertex_model(std::span<const std::vector<Vec3>> frames, float frame_rate, float time,
                                       bool loop, const Transform& at, float scale);

}  // namespace orr
