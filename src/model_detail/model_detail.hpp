// Detail levels of a model surface: reduced triangle lists made by following
// the surface's collapse map down to fewer vertices, each with the largest
// distance a vertex moves.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math.hpp"

namespace orr {

struct DetailLevel {
    std::vector<std::uint16_t> indices;
    float error = 0.0f;
    bool operator==(const DetailLevel&) const = default;
};

inline constexpr float DETAIL_FRACTIONS[] = {0.98f, 0.95f, 0.90f, 0.80f, 0.60f, 0.40f};

// `triangles` index below the vertex count. Never fails; an unusable collapse
// map or a small surface gives no levels.
std::vector<DetailLevel> build_model_detail(std::span<const std::uint16_t> triangles,
                                            std::span<const std::vector<Vec3>> frames,
                                            std::span<const std::uint16_t> collapse,
                                            std::uint32_t min_detail_vertices);

std::vector<std::uint16_t> collapse_triangles(std::span<const std::uint16_t> triangles,
                                              std::span<const std::uint16_t> remap);

float detail_error(std::span<const std::uint16_t> remap, std::span<const Vec3> positions, float error);

// The vertex count a fraction keeps, as the levels compute it (in f32).
std::uint32_t detail_kept_vertices(float fraction, std::uint32_t vertex_count, std::uint32_t min_detail_vertices);

}  // namespace orr
