#include "model_detail/model_detail.hpp"

#include <algorithm>
#include <cmath>

#include "core/float.hpp"

namespace orr {

namespace {
constexpr std::uint32_t MIN_DETAIL_SURFACE = 16;
}

std::uint32_t detail_kept_vertices(float fraction, std::uint32_t vertex_count, std::uint32_t min_detail_vertices) {
    // In f32 on purpose: f64 keeps one vertex fewer for some counts (94 of 100).
    const float scaled = fraction * static_cast<float>(vertex_count);
    const std::uint32_t t = saturating_cast<std::uint32_t>(scaled);
    return std::max({t, min_detail_vertices, std::uint32_t{3}});
}

std::vector<std::uint16_t> collapse_triangles(std::span<const std::uint16_t> triangles,
                                              std::span<const std::uint16_t> remap) {
    std::vector<std::uint16_t> out;
    const std::size_t whole = triangles.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        const std::uint16_t a = remap[triangles[i]], b = remap[triangles[i + 1]], c = remap[triangles[i + 2]];
        if (a != b && b != c && a != c) {
            out.push_back(a);
            out.push_back(b);
            out.push_back(c);
        }
    }
    return out;
}

float detail_error(std::span<const std::uint16_t> remap, std::span<const Vec3> positions, float error) {
    for (std::size_t v = 0; v < positions.size() && v < remap.size(); ++v) {
        const Vec3 d = positions[v] - positions[remap[v]];
        const float distance = length3(d);
        // A NaN distance leaves the error as it was.
        if (distance > error) error = distance;
    }
    return error;
}

std::vector<DetailLevel> build_model_detail(std::span<const std::uint16_t> triangles,
                                            std::span<const std::vector<Vec3>> frames,
                                            std::span<const std::uint16_t> collapse,
                                            std::uint32_t min_detail_vertices) {
    std::vector<DetailLevel> levels;
    if (frames.empty()) return levels;
    const std::size_t vertex_count = frames[0].size();
    if (collapse.size() != vertex_count || vertex_count < MIN_DETAIL_SURFACE) return levels;
    for (const auto& frame : frames)
        if (frame.size() != vertex_count) return levels;
    for (std::size_t v = 1; v < vertex_count; ++v)
        if (collapse[v] >= v) return levels;
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= vertex_count) return levels;

    const auto count = static_cast<std::uint32_t>(vertex_count);
    std::vector<std::uint16_t> remap(vertex_count);
    for (float fraction : DETAIL_FRACTIONS) {
        const std::uint32_t k = detail_kept_vertices(fraction, count, min_detail_vertices);
        if (k >= count) continue;
        for (std::size_t v = 0; v < vertex_count; ++v) remap[v] = static_cast<std::uint16_t>(v);
        // Every entry points lower, so each removed vertex ends on a kept one.
        for (std::size_t v = k; v < vertex_count; ++v) remap[v] = remap[collapse[v]];
        auto reduced = collapse_triangles(triangles, remap);
        if (reduced.empty() || reduced.size() >= triangles.size()) continue;
        float error = 0.0f;
        for (const auto& frame : frames) error = detail_error(remap, frame, error);
        levels.push_back(DetailLevel{std::move(reduced), error});
    }
    return levels;
}

}  // namespace orr
