// A map's BSP tree and potentially visible set: which cluster holds a point
// and which surfaces a cluster may see.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "visibility/bsp_plane.hpp"
#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

struct VisNode {
    std::uint32_t plane = 0;
    // >= 0: a node; negative c: leaf -(c + 1). Front first.
    std::array<std::int32_t, 2> children{};
};

struct VisLeaf {
    std::int32_t cluster = -1;  // -1: none
    Vec3 mins = Vec3(0.0f);
    Vec3 maxs = Vec3(0.0f);
    std::vector<std::uint32_t> surfaces;
};

// Empty (no nodes, leaves or PVS) for a map without visibility data.
struct Visibility {
    std::vector<VisNode> nodes;
    std::vector<VisLeaf> leaves;
    std::vector<std::uint8_t> pvs;
    std::uint32_t bytes_per_cluster = 0;
    std::uint32_t cluster_count = 0;
    std::uint32_t surface_count = 0;
};

struct VisibilityLumps {
    std::span<const std::uint8_t> nodes;
    std::span<const std::uint8_t> leaves;
    std::span<const std::uint8_t> leaf_surfaces;
    std::span<const std::uint8_t> visibility;
};

Result<Visibility> read_visibility(const VisibilityLumps& lumps, std::size_t plane_count, std::size_t surface_count);

// `planes` are the map's planes, which the nodes were checked against.
std::optional<std::int32_t> cluster_at_point(const Visibility& vis, Vec3 point, std::span<const BspPlane> planes);

// One flag per surface (1 visible, 0 not), or none without a valid cluster.
std::optional<std::vector<std::uint8_t>> visible_surfaces(const Visibility& vis, std::optional<std::int32_t> cluster);
// The same into storage the caller keeps; false (flags untouched) without a valid cluster.
bool visible_surfaces_into(const Visibility& vis, std::optional<std::int32_t> cluster, std::vector<std::uint8_t>& flags);

}  // namespace orr
