// The maps' own rules, gathered from the areas and levels that own them: the
// render rules for the render world the session builds and the spawn rules
// for where the player enters.
#pragma once

#include <span>

#include "level/spawn_points.hpp"
#include "decorations/map_decorations.hpp"
#include "render/map_rules.hpp"
#include "sky_sequence/sky_pieces.hpp"
#include "sky_sequence/sky_sequence.hpp"

namespace orr {

std::span<const MapRenderRules> map_render_rules();
// In the order they are tried when no start spot is asked for.
std::span<const SpawnRule> map_spawn_rules();
std::span<const SkySequenceRule> map_sky_sequence_rules();
std::span<const SkyPieceRule> map_sky_piece_rules();
// The maps' own decoration rules (none is filled yet: every map takes the
// general rules, and a bound prop's parent must be a door).
DecorationRules map_decoration_rules();

}  // namespace orr
