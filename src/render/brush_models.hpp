// Which inline brush models of a map are drawn on their own, so that the
// frame's entity transforms can move them (doors, ropes, lifts, set pieces).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "bsp/entity_text.hpp"
#include "render/map_rules.hpp"

namespace orr {

// What the brush-model rule needs of a level module: whether it serves a map
// (with an optional start spot), and whether it wants an entity's model drawn
// on its own.
struct LevelEntityFilter {
    std::function<bool(std::string_view map, std::optional<std::string_view> start_spot)> matches;
    std::function<bool(std::string_view map, const MapEntity& entity)> accepts;
};

// The first campaign start spot of a map, if the campaign names one.
using CampaignStartSpot = std::function<std::optional<std::string_view>(std::string_view map)>;

struct LevelFilters {
    std::span<const LevelEntityFilter> modules;
    CampaignStartSpot campaign_start_spot;
    // The loaded map's own rules, if its area or level gives any.
    const MapRenderRules* map_rules = nullptr;
};

bool level_modules_accept_entity(std::string_view map, const MapEntity& entity, const LevelFilters& levels);
bool draws_separately(std::string_view map, const MapEntity& entity, const LevelFilters& levels);

}  // namespace orr
