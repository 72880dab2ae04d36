// The playable world of one visit: the loaded level with its render data,
// emitters and the options of a staged preview applied.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_pack.hpp"
#include "bsp/bsp_map.hpp"
#include "character/stats.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"
#include "interaction/world.hpp"
#include "viewer/launch_options.hpp"
#include "particles/particles.hpp"
#include "platform/gpu.hpp"
#include "render/render_world.hpp"
#include "render_fx/translucency.hpp"
#include "sky_sequence/sky_sequence.hpp"

namespace orr {

// What the level loader hands over. The world of interactive entities, the
// story state and the guide join it when they are built.
struct LoadedLevel {
    BspMap map;
    CollisionWorld collision;
};

// The part of a saved level this step reads.
struct SavedLevel {
    double environment_clock = 0.0;
};

struct SessionWorld {
    // Owns the map and the collision world from here on.
    RenderWorld render;
    // The map's simulated particle system.
    ParticleSystem emitters;
    // The map's doors, trigger volumes and world events.
    interaction::World interaction;
    double environment_clock = 0.0;
    // A failed draw has been reported on stderr (once per visit).
    bool draw_failure_reported = false;
    // The effect frame of the scene draw with its effect materials.
    std::unique_ptr<EffectFrame> effects;
    // The map's sky and fog sequences (the world keeps them once it is built).
    SkySequences sky;
    // The particle materials and frame textures of this visit's Gpu.
    std::unique_ptr<ParticleGraphics> particle_graphics;
};

// The renderer's map-load hooks: the map's fog and its sky pieces.
RenderWorldServices session_render_services();

// Parses the map at the launch difficulty and builds its collision world.
Result<LoadedLevel> load_level(AssetPack& pack, std::string_view map_name, Difficulty difficulty);

// All or nothing: a failing step returns its error and drops what was built.
Result<SessionWorld> build_session_world(AssetPack& pack, platform::Gpu& gpu, LoadedLevel level,
                                         std::string_view map_name, const std::optional<std::string>& entry,
                                         const SavedLevel* saved, const LaunchOptions& options);

// The weapon preview wins over the HUD preview; the difficulty always follows
// the option.
Stats visit_start_stats(const LaunchOptions& options, std::string_view map, const std::optional<std::string>& entry);

// The toys in hand for the level lines: "Unarmed" when the selected toy is
// none or not owned, else the owned toys' names in toy order joined by ", ",
// the Demon Dice with their count ("Demon Dice x2").
std::string describe_level_loadout(const Stats& stats);

// An optional entrance as the level lines write it: None, or Some("name").
std::string entrance_debug_form(const std::optional<std::string>& entrance);

}  // namespace orr
