#include "save/saved_levels.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "campaign/campaign_table.hpp"
#include "collision/box_trace.hpp"
#include "interaction/snapshot.hpp"
#include "level/spawn_points.hpp"
#include "save/validation.hpp"
#include "traversal/saved_movement.hpp"
#include "traversal/spawn_points.hpp"

namespace orr::save {

namespace {

constexpr float EYE_HEIGHT = 48.0f;
constexpr float FORTRESS1_MOVE_X = 2000.0f;

// No level controllers exist yet, so no level can lack their state.
bool lacks_controller_state(const Level&) { return false; }

// The "version" of an area state's cinema, when it has one.
std::optional<std::uint64_t> cinema_version(const std::optional<json::Value>& state) {
    if (!state || !state->as_object()) return std::nullopt;
    const json::Value* cinema = state->as_object()->find("cinema");
    if (!cinema || !cinema->as_object()) return std::nullopt;
    const json::Value* version = cinema->as_object()->find("version");
    if (!version || !version->as_u64()) return std::nullopt;
    return *version->as_u64();
}

bool has_key(const std::optional<json::Value>& state, std::string_view key) {
    if (!state || !state->as_object()) return false;
    const json::Value* v = state->as_object()->find(key);
    return v && !v->is_null();
}

bool needs_rebuild(const std::string& key, const Level& level) {
    const interaction::Snapshot& s = level.interactions;
    if (s.traversal_version != 1 || !s.shared) return true;
    const std::string& map = level.map;
    if (map == "skool2") return !s.encounters;
    if (map == "potears3") return !s.duchess;
    if (map == "potears1") {
        const std::optional<std::uint64_t> v = cinema_version(s.pool);
        return !s.encounters || !s.pool || !v || *v < 3 || !has_key(s.pool, "boulders");
    }
    if (map == "fortress1") return !s.fortress;
    if (map == "fortress2") return !s.beyond;
    if (map == "pandemonium") return !s.pandemonium || cinema_version(s.pandemonium) != std::uint64_t{1};
    if (key == "skool1$return" && !has_key(s.school, "return_visit")) return true;
    return lacks_controller_state(level);
}

}  // namespace

Result<void> check_saved_entrance(std::span<const MapEntity> entities, const std::optional<std::string>& entry) {
    if (!entry) return ok();
    for (const MapEntity& e : entities) {
        const auto classname = e.find("classname");
        const auto target = e.find("targetname");
        if (classname != e.end() && classname->second == "info_player_start" && target != e.end() &&
            target->second == *entry) {
            return ok();
        }
    }
    return Error("Saved entrance is missing from the level");
}

Result<void> restore_saved_level(interaction::World& world, const BspMap& map, const Level& level) {
    TRY(check_saved_entrance(map.entities, level.entry));
    // Map entry through the level registry, the guide and the story join here
    // when they exist.
    world.map = level.map;
    return interaction::restore_interactions(world, level.interactions);
}

Result<interaction::World> restore_saved_world(const BspMap& map, const Level& level) {
    TRY(check_saved_entrance(map.entities, level.entry));
    interaction::World world = TRY(interaction::build_world_from_entities(map));
    TRY(restore_saved_level(world, map, level));
    return world;
}

Result<BspMap> read_saved_map(AssetPack& pack, const std::string& map_name, Difficulty difficulty) {
    const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, fmt::format("maps/{}.bsp", map_name)));
    Result<BspMap> parsed = parse_bsp_map(bytes);
    if (!parsed) return std::move(parsed.error()).context(fmt::format("Loading {}", map_name));
    parsed->difficulty = static_cast<std::uint8_t>(difficulty);
    return parsed;
}

Result<PreparedLevel> prepare_saved_levels(AssetPack& pack, Game& game) {
    TRY(validate_saved_campaign(game));
    const Level* stored = TRY(current_saved_level(game));
    PreparedLevel prepared;
    const interaction::Snapshot& s = stored->interactions;
    prepared.potears1_without_pool = stored->map == "potears1" && !s.pool;
    prepared.fortress2_without_beyond = stored->map == "fortress2" && !s.beyond;
    prepared.fortress1_without_fortress = stored->map == "fortress1" && !s.fortress;
    prepared.potears3_without_duchess = stored->map == "potears3" && !s.duchess;
    prepared.lacks_controller_state = lacks_controller_state(*stored);
    for (auto& [key, level] : game.campaign.levels) {
        if (!needs_rebuild(key, level)) continue;
        const BspMap map = TRY(read_saved_map(pack, level.map, game.stats.difficulty));
        const interaction::World world = TRY(restore_saved_world(map, level));
        level.interactions = interaction::snapshot_world(world);
    }
    prepared.level = *TRY(current_saved_level(game));
    const std::vector<std::string> maps = list_map_names(pack);
    for (const auto& [key, level] : game.campaign.levels) {
        if (std::find(maps.begin(), maps.end(), level.map) == maps.end()) {
            return Error("A saved campaign level is unavailable");
        }
    }
    return prepared;
}

Result<void> place_saved_player(Game& game, const PreparedLevel& prepared, const BspMap& map,
                                const CollisionWorld& collision, interaction::World& world) {
    TRY(restore_saved_level(world, map, prepared.level));
    TRY(restore_saved_hold(game.player, collision));
    const bool needs_move = false;  // asked of level controllers, none of which exist yet
    const Vec3 feet = game.player.feet;
    bool move = needs_move;
    if (prepared.potears1_without_pool || prepared.fortress2_without_beyond) {
        move = true;
    } else if (prepared.potears3_without_duchess) {
        move = !is_actor_box_clear(collision, feet);
    } else if (prepared.fortress1_without_fortress) {
        move = feet.x > FORTRESS1_MOVE_X || !is_actor_box_clear(collision, feet) || needs_move;
    }
    if (move) {
        const std::optional<std::string_view> spot =
            prepared.level.entry ? std::optional<std::string_view>(*prepared.level.entry) : std::nullopt;
        const SpawnPoint start = resolve_spawn_point(map, spot, {});
        const std::optional<Player> fresh = spawn_player_motion_at(collision, start.position);
        if (!fresh) return Error("Migrated level entrance obstructed");
        game.player = *fresh;
        game.view.position = fresh->feet + Vec3(0.0f, 0.0f, EYE_HEIGHT);
        game.view.yaw = start.yaw;
        game.recovery = Recovery{};
    }
    // No hub area or level controller can hold the player yet: only flying
    // exempts the position from the check.
    if (!game.view.flying && !is_actor_box_clear(collision, game.player.feet)) {
        return Error("The saved player position is obstructed");
    }
    return ok();
}

}  // namespace orr::save
