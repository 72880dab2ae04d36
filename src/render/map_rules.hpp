// What one map asks of the renderer beyond the general rules. The area or
// level module that owns the map fills its record; the session hands the
// table to the render world (RenderWorldServices::map_rules), so the renderer
// itself names no map.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "bsp/entity_text.hpp"
#include "core/math.hpp"

namespace orr {

struct MapRenderRules {
    std::string_view map = {};
    // Brush entities drawn on their own (so scripts can move them), beyond
    // the doors and ropes of every map.
    bool (*draws_separately)(const MapEntity& entity) = nullptr;
    // A world surface (model, shader, bounds) that stands in for the sky and is
    // drawn as the portal sky in a batch of its own.
    bool (*sky_slab)(std::uint64_t model, std::string_view shader, Vec3 mins, Vec3 maxs) = nullptr;
    // The sky origin is the entity of this target name, and nothing else.
    std::optional<std::string_view> sky_origin_entity = std::nullopt;
    // The script function whose "+skyorigin" line names the sky origin; the
    // general scan of the script follows when it names none.
    std::optional<std::string_view> sky_origin_function = std::nullopt;
    // Added to a sky origin found by the general scan.
    Vec3 sky_origin_offset{0.0f};
    Quat sky_rotation = QUAT_IDENTITY;
    // A black backdrop behind the sky.
    bool black_sky_backdrop = false;
    // The portals of the brush entity of this target name are mirrors.
    std::optional<std::string_view> mirror_owner = std::nullopt;
    // A portal whose nearest portal surface names no target is a mirror, and
    // a mirror shows the cat.
    bool untargeted_portals_mirror = false;
    bool mirror_cat = false;
    // The portal of the brush entity of this target name has the pupil.
    std::optional<std::string_view> pupil_owner = std::nullopt;
};

// The first record of the map, or none.
const MapRenderRules* find_map_rules(std::span<const MapRenderRules> rules, std::string_view map);

}  // namespace orr
