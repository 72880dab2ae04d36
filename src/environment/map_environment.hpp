// The fog a map starts with: the distance fog its level script sets with
// "setfarplane" and the box volumes of its fog brushes.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "environment/fog_state.hpp"
#include "materials/material.hpp"
#include "visibility/bsp_plane.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::size_t MAX_FOG_VOLUMES = 2;
inline constexpr std::string_view TOO_MANY_FOG_VOLUMES = "More than two fog volumes are not supported";

// A brush as the fog scan sees it.
struct FogBrush {
    std::string material;
    std::vector<BspPlane> planes;
};

std::vector<FogBrush> map_fog_brushes(const BspMap& map);

// The distance fog of a level script's text: exactly one valid command and
// no invalid one before the end of the scan, else none.
std::optional<Vec4> scan_distance_fog(std::string_view script);

// Where a brush that is not an axis-aligned box is reported.
using FogWarning = std::function<void(std::string_view line)>;

Result<std::vector<FogVolume>> collect_fog_volumes(std::span<const FogBrush> brushes, const MaterialTable& materials,
                                                   const FogWarning& warn);

// Reads "maps/{map}.scr" when the pack holds it; a read error is the result.
Result<FogState> load_map_environment(AssetPack& pack, std::string_view map_name, std::span<const FogBrush> brushes,
                                      const MaterialTable& materials);

}  // namespace orr
