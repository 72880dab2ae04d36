// Props the map compiler already baked into the map's own surfaces: an index
// of the map model's draw vertices by texture and unit cell, and the test
// that a placement's sampled vertices find baked partners (90 % or more).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/math.hpp"
#include "render/render_world.hpp"

namespace orr {

inline constexpr float BAKED_PARTNER_DISTANCE_SQUARED = 0.5625f;  // 0.75 units

struct CellKey {
    std::int32_t x = 0, y = 0, z = 0;
    bool operator==(const CellKey&) const = default;
};
struct CellHash {
    std::size_t operator()(const CellKey& c) const noexcept;
};

struct BakedGeometryIndex {
    std::unordered_map<std::string, std::unordered_map<CellKey, std::vector<Vec3>, CellHash>> textures;
};

std::string baked_texture_key(std::string_view name);
CellKey baked_cell_of(Vec3 p);
BakedGeometryIndex build_baked_geometry_index(const BspMap& map, std::uint32_t model_number);
bool baked_vertex_near(const BakedGeometryIndex& index, std::string_view name, Vec3 point);
bool is_baked_duplicate(const BakedGeometryIndex& index, const DecorationPlacement& placement,
                        const DecorationModel& model);

}  // namespace orr
