#include "visibility/visibility.hpp"

#include <algorithm>
#include <cmath>

#include "core/le_bytes.hpp"

namespace orr {
namespace {

constexpr std::size_t NODE_SIZE = 36;
constexpr std::size_t LEAF_SIZE = 48;
constexpr std::size_t LEAF_SURFACE_SIZE = 4;
constexpr std::uint32_t MAX_CLUSTERS = 1'000'000;

// A negative value where a count or index belongs.
Error out_of_range() { return Error("Integer conversion out of range"); }

Result<std::uint32_t> to_unsigned(std::int32_t value) {
    if (value < 0) return out_of_range();
    return static_cast<std::uint32_t>(value);
}

// A field read as unsigned that was negative in the file.
constexpr bool was_negative(std::uint32_t value) { return value > INT32_MAX; }

}  // namespace

Result<Visibility> read_visibility(const VisibilityLumps& lumps, std::size_t plane_count, std::size_t surface_count) {
    if (lumps.nodes.size() % NODE_SIZE != 0 || lumps.leaf_surfaces.size() % LEAF_SURFACE_SIZE != 0 ||
        lumps.leaves.size() % LEAF_SIZE != 0)
        return Error("Invalid visibility record size");
    Visibility vis;
    if (lumps.nodes.empty() || lumps.leaves.empty() || lumps.visibility.empty()) return vis;

    if (lumps.visibility.size() < 8) return Error("Truncated visibility header");
    const std::uint32_t clusters = TRY(to_unsigned(load_i32_le(lumps.visibility, 0)));
    const std::uint32_t row = TRY(to_unsigned(load_i32_le(lumps.visibility, 4)));
    if (clusters > MAX_CLUSTERS || row < (static_cast<std::uint64_t>(clusters) + 7) / 8 ||
        lumps.visibility.size() != static_cast<std::uint64_t>(clusters) * row + 8)
        return Error("Invalid PVS dimensions");

    const std::size_t node_count = lumps.nodes.size() / NODE_SIZE;
    vis.nodes = decode_records(lumps.nodes, NODE_SIZE, [](const std::uint8_t* r) {
        return VisNode{load_u32_le(r), {load_i32_le(r + 4), load_i32_le(r + 8)}};
    });
    for (const VisNode& node : vis.nodes) {
        if (was_negative(node.plane)) return out_of_range();
        if (node.plane >= plane_count) return Error("Invalid BSP node plane");
    }

    const std::size_t leaf_count = lumps.leaves.size() / LEAF_SIZE;
    const std::size_t leaf_surface_count = lumps.leaf_surfaces.size() / LEAF_SURFACE_SIZE;
    vis.leaves.reserve(leaf_count);
    for (const std::uint8_t* record = lumps.leaves.data(); record != lumps.leaves.data() + lumps.leaves.size();
         record += LEAF_SIZE) {
        VisLeaf leaf;
        leaf.cluster = load_i32_le(record);
        if (leaf.cluster < -1 || (leaf.cluster >= 0 && static_cast<std::uint32_t>(leaf.cluster) >= clusters))
            return Error("Invalid leaf cluster");
        for (int axis = 0; axis < 3; ++axis) {
            leaf.mins[axis] = static_cast<float>(load_i32_le(record + 8 + 4 * axis));
            leaf.maxs[axis] = static_cast<float>(load_i32_le(record + 20 + 4 * axis));
            if (leaf.maxs[axis] < leaf.mins[axis]) return Error("Inverted leaf bounds");
        }
        const std::uint32_t first = TRY(to_unsigned(load_i32_le(record + 32)));
        const std::uint32_t count = TRY(to_unsigned(load_i32_le(record + 36)));
        if (static_cast<std::uint64_t>(first) + count > leaf_surface_count) return Error("Invalid leaf face span");
        leaf.surfaces = decode_records(lumps.leaf_surfaces.subspan(std::size_t{first} * LEAF_SURFACE_SIZE,
                                                                   std::size_t{count} * LEAF_SURFACE_SIZE),
                                       LEAF_SURFACE_SIZE, [](const std::uint8_t* r) { return load_u32_le(r); });
        // The first bad surface decides the message.
        const auto bad = std::ranges::find_if(
            leaf.surfaces, [&](std::uint32_t s) { return was_negative(s) || s >= surface_count; });
        if (bad != leaf.surfaces.end()) return was_negative(*bad) ? out_of_range() : Error("Invalid leaf face");
        vis.leaves.push_back(std::move(leaf));
    }

    for (const auto& node : vis.nodes) {
        for (std::int32_t child : node.children) {
            const bool valid = child >= 0 ? static_cast<std::size_t>(child) < node_count
                                          : static_cast<std::size_t>(-(static_cast<std::int64_t>(child) + 1)) < leaf_count;
            if (!valid) return Error("Invalid BSP child");
        }
    }

    vis.pvs.assign(lumps.visibility.begin() + 8, lumps.visibility.end());
    vis.bytes_per_cluster = row;
    vis.cluster_count = clusters;
    vis.surface_count = static_cast<std::uint32_t>(surface_count);
    return vis;
}

std::optional<std::int32_t> cluster_at_point(const Visibility& vis, Vec3 point, std::span<const BspPlane> planes) {
    if (vis.nodes.empty()) return std::nullopt;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
    std::int32_t at = 0;
    // A cyclic tree must not trap the walk: no descent visits more nodes than there are.
    for (std::size_t visited = 0; visited < vis.nodes.size(); ++visited) {
        const VisNode& node = vis.nodes[static_cast<std::size_t>(at)];
        const BspPlane& plane = planes[node.plane];
        const float along = plane.normal.x * point.x + plane.normal.y * point.y + plane.normal.z * point.z;
        at = node.children[plane.distance > along ? 1 : 0];
        if (at < 0) {
            const VisLeaf& leaf = vis.leaves[static_cast<std::size_t>(-(static_cast<std::int64_t>(at) + 1))];
            for (int axis = 0; axis < 3; ++axis)
                if (!(leaf.mins[axis] - 1.0f <= point[axis] && point[axis] <= leaf.maxs[axis] + 1.0f)) return std::nullopt;
            if (leaf.cluster < 0) return std::nullopt;
            return leaf.cluster;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> visible_surfaces(const Visibility& vis, std::optional<std::int32_t> cluster) {
    std::vector<std::uint8_t> flags;
    if (!visible_surfaces_into(vis, cluster, flags)) return std::nullopt;
    return flags;
}

bool visible_surfaces_into(const Visibility& vis, std::optional<std::int32_t> cluster, std::vector<std::uint8_t>& flags) {
    if (!cluster || *cluster < 0 || static_cast<std::uint32_t>(*cluster) >= vis.cluster_count) return false;
    const std::size_t row = static_cast<std::size_t>(*cluster) * vis.bytes_per_cluster;
    flags.assign(vis.surface_count, 0);
    for (const auto& leaf : vis.leaves) {
        if (leaf.cluster < 0) continue;
        const auto c = static_cast<std::size_t>(leaf.cluster);
        const bool seen = leaf.cluster == *cluster || (vis.pvs[row + c / 8] >> (c % 8) & 1) != 0;
        if (!seen) continue;
        for (std::uint32_t surface : leaf.surfaces) flags[surface] = 1;
    }
    return true;
}

}  // namespace orr
