#include "rope/rope_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orr {

namespace {

// The IEEE total order on floats, so NaN parameters sort without breaking the sort.
bool total_less(float a, float b) {
    auto key = [](float v) {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, sizeof(v));
        return (u & 0x80000000u) != 0 ? ~u : (u | 0x80000000u);
    };
    return key(a) < key(b);
}

}  // namespace

std::vector<RopeSample> rope_samples(const Rope& rope) {
    const std::size_t n = rope.points.size();
    const float length = rope.length;
    std::vector<RopeSample> samples;
    samples.reserve(n + rope.hold_path.size() + 1);
    for (std::size_t i = 0; i < n; ++i) {
        // One point (a rope too short to have segments) sits at the anchor's parameter.
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) * length : 0.0f;
        samples.push_back({t, rope.points[i]});
    }
    if (rope.hold_path.empty()) return samples;

    std::vector<RopeSample> path{{0.0f, rope.anchor}};
    float s = 0.0f;
    Vec3 previous_grip = rope.anchor;
    for (const RopeHold& hold : rope.hold_path) {
        s += length3(hold.hand - previous_grip);
        previous_grip = hold.hand;
        path.push_back({s, hold.drawn_hand});
    }
    const RopeHold& last = rope.hold_path.back();
    const float straight = length3(last.hand - rope.anchor);
    float reach = std::fmin(straight, length);  // fmin takes the other value when one is NaN
    const float scale = reach / std::max(s, 0.0001f);
    for (RopeSample& p : path) p.t *= scale;

    for (RopeSample& sample : samples) {
        std::size_t found = 0;
        for (std::size_t j = 1; j < path.size(); ++j) {
            if (path[j].t >= sample.t) {
                found = j;
                break;
            }
        }
        if (found) {
            const RopeSample& a = path[found - 1];
            const RopeSample& b = path[found];
            const float f = std::clamp((sample.t - a.t) / std::max(b.t - a.t, 0.0001f), 0.0f, 1.0f);
            sample.position = a.position + f * (b.position - a.position);
        } else {
            const float w = std::max(0.0f, 1.0f - (sample.t - reach) / 64.0f);
            sample.position += w * (last.drawn_hand - last.hand);
        }
    }
    samples.insert(samples.end(), path.begin(), path.end());
    std::stable_sort(samples.begin(), samples.end(),
                     [](const RopeSample& a, const RopeSample& b) { return total_less(a.t, b.t); });
    std::vector<RopeSample> kept;
    kept.reserve(samples.size());
    for (const RopeSample& sample : samples) {
        if (!kept.empty()) {
            const Vec3 d = sample.position - kept.back().position;
            if (dot3(d, d) < 0.0001f) continue;
        }
        kept.push_back(sample);
    }
    return kept;
}

std::vector<std::uint16_t> rope_ring_indices(std::size_t rings) {
    std::vector<std::uint16_t> indices;
    rings = std::min(rings, MAX_ROPE_SAMPLES);
    if (rings < 2) return indices;
    indices.reserve((rings - 1) * 48);
    for (std::size_t j = 0; j + 1 < rings; ++j) {
        const auto b = static_cast<std::uint16_t>(ROPE_RING_VERTICES * j);
        for (std::uint16_t side = 0; side < 8; ++side) {
            const auto a = static_cast<std::uint16_t>(b + side);
            indices.insert(indices.end(), {a, static_cast<std::uint16_t>(a + 9), static_cast<std::uint16_t>(a + 1),
                                           static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 9),
                                           static_cast<std::uint16_t>(a + 10)});
        }
    }
    return indices;
}

std::vector<std::uint16_t> rope_tube_indices(const Rope& rope) { return rope_ring_indices(rope_samples(rope).size()); }

}  // namespace orr
