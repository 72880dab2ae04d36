// Where a map's sky area is seen from (the sky camera's origin), found in the
// map's entities and its script.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "render/map_rules.hpp"

namespace orr {

struct AssetPack;

using SkyOriginNames = std::set<std::string, std::less<>>;

// Fails only when the map's script exists and cannot be read. `rules` are the
// map's own (none for most maps).
Result<std::optional<Vec3>> find_sky_origin(AssetPack& pack, std::string_view map_name, const BspMap& map,
                                            const MapRenderRules* rules);
std::vector<Vec3> collect_sky_origin_candidates(std::span<const MapEntity> entities, const SkyOriginNames& names);
// The general scan of a script's lines for "$name.rendereffects ... +skyorigin".
SkyOriginNames scan_sky_origin_names(std::string_view script);

// The text of the function whose head is "void ", the name and "(", through
// its closing brace (or the end of the text).
std::optional<std::string> extract_script_thread(std::string_view script, std::string_view function);
// The target of the first "$name.rendereffects ... +skyorigin" line.
std::optional<std::string> find_thread_sky_origin_name(std::string_view text);

}  // namespace orr
