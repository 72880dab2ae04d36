#include "viewer/session_world.hpp"

#include <fmt/format.h>

#include "character/vitals.hpp"
#include "interaction/world_flags.hpp"
#include "level/map_entry.hpp"
#include "environment/map_environment.hpp"
#include "viewer/map_rules.hpp"

namespace orr {

Result<LoadedLevel> load_level(AssetPack& pack, std::string_view map_name, Difficulty difficulty) {
    const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, fmt::format("maps/{}.bsp", map_name)));
    auto parsed = parse_bsp_map(bytes);
    if (!parsed) return std::move(parsed).error().context(fmt::format("Loading {}", map_name));
    BspMap map = std::move(parsed).value();
    map.difficulty = static_cast<std::uint8_t>(difficulty);
    CollisionWorld collision = TRY(build_collision_world(map, PLAYER_SOLID_MASK));
    return LoadedLevel{std::move(map), std::move(collision)};
}

Result<SessionWorld> build_session_world(AssetPack& pack, platform::Gpu& gpu, LoadedLevel level,
                                         std::string_view map_name, const std::optional<std::string>& entry,
                                         const SavedLevel* saved, const LaunchOptions&) {
    // The preview options remove the scripted hub actors and steer the NPC
    // roster; neither exists yet, so they change nothing here.
    interaction::World interaction = TRY(interaction::build_world_from_entities(level.map));
    std::optional<std::string_view> entrance;
    if (entry) entrance = *entry;
    TRY(enter_map(interaction, pack, level.map, map_name, entrance));
    interaction::refresh_interaction_flags(interaction, level.collision);
    const RenderWorldServices services = session_render_services();
    RenderWorld render =
        TRY(build_render_world(pack, gpu, map_name, std::move(level.map), std::move(level.collision), services));
    auto particle_graphics = std::make_unique<ParticleGraphics>(gpu);
    ParticleSystem emitters = TRY(spawn_map_emitters(pack, render.map, *particle_graphics));
    SessionWorld world{std::move(render), std::move(emitters), std::move(interaction),
                       saved ? saved->environment_clock : 0.0, false, nullptr, SkySequences{},
                       std::move(particle_graphics)};
    world.effects = std::make_unique<EffectFrame>(gpu);
    world.sky = TRY(load_sky_sequences(pack, world.render.map.entities, map_name, map_sky_sequence_rules()));
    return world;
}

RenderWorldServices session_render_services() {
    RenderWorldServices services;
    services.map_rules = map_render_rules();
    services.load_map_environment = [](AssetPack& pack, std::string_view map_name, const BspMap& map,
                                       const MaterialTable& materials) -> Result<MapEnvironment> {
        const std::vector<FogBrush> brushes = map_fog_brushes(map);
        FogState fog = TRY(load_map_environment(pack, map_name, brushes, materials));
        const float distance = fog.distance_fog.w;
        return MapEnvironment{std::move(fog), distance};
    };
    services.spawn_map_decorations = [](AssetPack& pack, const BspMap& map,
                                        std::string_view map_name) -> Result<MapDecorations> {
        DecorationSet set = TRY(spawn_map_decorations(pack, map, map_name, map_decoration_rules()));
        return MapDecorations{std::move(set.placements), set.baked_duplicates, set.deferred.size()};
    };
    services.load_sky_pieces = [](AssetPack& pack, const BspMap& map, std::string_view map_name) -> Result<SkyPieceTable> {
        const SkyPieces pieces =
            TRY(load_sky_pieces(pack, map.entities, map_name, map_has_sky_pieces(map_sky_piece_rules(), map_name)));
        return sky_piece_motions(pieces);
    };
    return services;
}

Stats visit_start_stats(const LaunchOptions& options, std::string_view map, const std::optional<std::string>& entry) {
    Stats stats;
    if (options.weapon_preview || options.hud_preview) {
        const bool weapon = options.weapon_preview;
        stats = default_stats();
        stats.selected = weapon ? 0 : 1;
        stats.sanity = weapon ? 100.0f : 64.0f;
        stats.will = weapon ? 100.0f : 38.0f;
        stats.owned.fill(1);
    } else {
        stats = new_visit_vitals(map, entry);
    }
    stats.difficulty = options.difficulty;
    return stats;
}

std::string describe_level_loadout(const Stats& stats) {
    if (stats.selected >= TOY_COUNT || stats.owned[stats.selected] == 0) return "Unarmed";
    std::string text;
    for (std::size_t toy = 0; toy < TOY_COUNT; ++toy) {
        if (stats.owned[toy] == 0) continue;
        if (!text.empty()) text += ", ";
        if (toy == DEMON_DICE) {
            text += fmt::format("{} x{}", TOYS[toy].name, stats.owned[toy]);
        } else {
            text += TOYS[toy].name;
        }
    }
    return text;
}

std::string entrance_debug_form(const std::optional<std::string>& entrance) {
    return entrance ? fmt::format("Some(\"{}\")", *entrance) : std::string("None");
}

}  // namespace orr
