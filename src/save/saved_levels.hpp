// A loaded game entered into the world: its saved levels checked and brought
// up to date, the current level's world restored from the saved state, and the
// saved player kept where it stood or moved to the level's entrance. The live
// load and the save checks share this one path.
#pragma once

#include <span>
#include <string>

#include "assets/asset_pack.hpp"
#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"
#include "interaction/world.hpp"
#include "records/game_json.hpp"

namespace orr::save {

struct PreparedLevel {
    Level level;
    bool potears1_without_pool = false;
    bool fortress2_without_beyond = false;
    bool fortress1_without_fortress = false;
    bool potears3_without_duchess = false;
    bool lacks_controller_state = false;
};

// "Saved entrance is missing from the level" unless an "info_player_start"
// carries the entry as its target name; no entry always passes.
Result<void> check_saved_entrance(std::span<const MapEntity> entities, const std::optional<std::string>& entry);

// Puts a saved level into a world freshly built from the map's entities.
Result<void> restore_saved_level(interaction::World& world, const BspMap& map, const Level& level);
// Builds the world from the map's entities and restores the saved level into it.
Result<interaction::World> restore_saved_world(const BspMap& map, const Level& level);

// The map parsed at the game's difficulty.
Result<BspMap> read_saved_map(AssetPack& pack, const std::string& map_name, Difficulty difficulty);

// Checks the campaign, rebuilds the levels an older build wrote (their
// interactions captured again), checks every level's map is in the pack.
// `game` is changed in place.
Result<PreparedLevel> prepare_saved_levels(AssetPack& pack, Game& game);

// Restores the prepared level into `world` (built fresh from `map`), then
// keeps the saved player or moves it to the entrance, and refuses a player
// standing inside solid geometry.
Result<void> place_saved_player(Game& game, const PreparedLevel& prepared, const BspMap& map,
                                const CollisionWorld& collision, interaction::World& world);

}  // namespace orr::save
