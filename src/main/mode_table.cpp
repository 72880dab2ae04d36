#include "main/mode_table.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <fmt/core.h>

#include "bsp/bsp_map.hpp"
#include "core/std_output.hpp"
#include "decorations/decorations_check.hpp"
#include "levels/wchess1/physics_check.hpp"
#include "main/inspection.hpp"
#include "movie/player/story_movie.hpp"
#include "story_checks/opening_dialogue_check.hpp"
#include "viewer/map_rules.hpp"
#include "water/swim_check.hpp"

namespace orr {

namespace {

Result<void> print_stdout(std::string_view text) { return write_out(text); }

Result<void> run_list(AssetPack& pack) {
    for (const std::string& map : list_map_names(pack)) TRY(print_stdout(map + "\n"));
    return ok();
}

Result<void> run_validate(AssetPack& pack) { return validate_pack(pack, print_stdout); }

Result<void> run_inspect(AssetPack& pack, std::string_view map) { return inspect_map(pack, map, print_stdout); }

Result<void> run_physics(AssetPack& pack, std::string_view map_name) {
    TRY(check_known_map(pack, map_name));
    const BspMap map = TRY(read_bsp_map(pack, map_name));
    return run_physics_check(map, print_stdout);
}

// The school's cinematic pipe must stay with its scene, never placed as a prop.
Result<void> run_decorations(AssetPack& pack) {
    return run_decorations_check(pack, map_decoration_rules(), DeferredFixture{"skool1", "talk_gnome_pipe"},
                                 print_stdout);
}

Result<void> run_swim(AssetPack& pack) {
    return run_swim_check(pack, SwimCheckMaps{"pandemonium", "textures/liquid/green_slime2_1", "garden1"}, print_stdout);
}

using O = ModeOwner;
using A = ModeArguments;

constexpr SyncMode unbuilt(std::string_view name, ModeOwner owner, ModeArguments arguments = A::Pack,
                           bool flag = false) {
    return SyncMode{name, owner, arguments, flag, std::monostate{}};
}

}  // namespace

const std::array<SyncMode, SYNC_MODE_COUNT> SYNC_MODES{{
    unbuilt("facial", O::AssetPack),
    unbuilt("world", O::AssetPack),

    unbuilt("campaign-graph", O::SavesAndCampaign),
    unbuilt("campaign-route", O::SavesAndCampaign, A::DifficultyAndCampaign),
    unbuilt("ledge", O::SavesAndCampaign),
    unbuilt("loadout", O::SavesAndCampaign),

    SyncMode{"movie", O::Story, A::Pack, false, PackEntry{movie::run_movie_check}},
    {"opening-dialogue", O::Story, A::Pack, false, PackEntry{run_opening_dialogue_check}},
    unbuilt("story", O::Story),

    SyncMode{"decorations", O::RenderEffects, A::Pack, false, PackEntry{run_decorations}},
    SyncMode{"swim", O::RenderEffects, A::Pack, false, PackEntry{run_swim}},

    unbuilt("npc", O::NpcFramework),

    unbuilt("chess", O::OtherCreatures),

    unbuilt("beyond-route", O::RouteDriver),
    unbuilt("campaign-legs", O::RouteDriver, A::DifficultyAndTrue, true),
    unbuilt("fortress-route", O::RouteDriver),
    unbuilt("pandemonium-route", O::RouteDriver, A::Flag, false),
    unbuilt("pandemonium-skip-route", O::RouteDriver, A::Flag, true),
    unbuilt("route-difficulty", O::RouteDriver),
    unbuilt("school-route", O::RouteDriver, A::Flag, false),
    unbuilt("school-secret", O::RouteDriver, A::Flag, true),
    unbuilt("village-route", O::RouteDriver),

    unbuilt("progression", O::SaveChecks),
    unbuilt("registry", O::SaveChecks, A::RegistryFiles),
    unbuilt("save-legacy", O::SaveChecks),

    unbuilt("animation-runtime", O::RenderChecks),
    unbuilt("animations", O::RenderChecks),
    unbuilt("audio", O::RenderChecks),
    unbuilt("audio-regression-test", O::RenderChecks),
    unbuilt("audio-test", O::RenderChecks, A::MapName),
    unbuilt("character", O::RenderChecks),
    unbuilt("console", O::RenderChecks),
    unbuilt("events", O::RenderChecks),
    unbuilt("fidelity", O::RenderChecks),

    unbuilt("ant", O::NpcChecks),
    unbuilt("clock", O::NpcChecks),
    unbuilt("combat", O::NpcChecks),
    unbuilt("imp", O::NpcChecks),
    unbuilt("npc-placement", O::NpcChecks),
    unbuilt("resident", O::NpcChecks),
    unbuilt("wildlife", O::NpcChecks),
    unbuilt("wildlife-save-read", O::NpcChecks, A::Flag, true),
    unbuilt("wildlife-save-write", O::NpcChecks, A::Flag, false),

    unbuilt("blade-cards", O::MovementChecks),
    unbuilt("camera", O::MovementChecks),
    unbuilt("coop-world", O::MovementChecks),
    unbuilt("friendly", O::MovementChecks),
    unbuilt("heavy", O::MovementChecks),
    unbuilt("hud", O::MovementChecks),
    unbuilt("ice-jacks", O::MovementChecks),
    unbuilt("items", O::MovementChecks),
    unbuilt("mallet-jack", O::MovementChecks),
    unbuilt("presentation", O::MovementChecks),
    unbuilt("traversal", O::MovementChecks),
    unbuilt("weapon", O::MovementChecks),
    unbuilt("weapon-input", O::MovementChecks),

    unbuilt("coop-campaign", O::PoolChecks),
    unbuilt("coop-pool", O::PoolChecks),
    unbuilt("pool", O::PoolChecks),
    unbuilt("potears1-route", O::PoolChecks, A::Flag, false),
    unbuilt("potears1-skip-route", O::PoolChecks, A::Flag, true),

    unbuilt("footing", O::SchoolChecks),
    unbuilt("gym", O::SchoolChecks),
    unbuilt("school", O::SchoolChecks),
    unbuilt("school-return", O::SchoolChecks),
    unbuilt("school2", O::SchoolChecks),

    unbuilt("beyond", O::VillageChecks),
    unbuilt("cinematic", O::VillageChecks),
    unbuilt("coop-beyond", O::VillageChecks),
    unbuilt("coop-fortress", O::VillageChecks),
    unbuilt("fortress-cinematic", O::VillageChecks),
    unbuilt("pandemonium", O::VillageChecks),
    unbuilt("village-cinematic", O::VillageChecks),
    unbuilt("village-machinery", O::VillageChecks),

    unbuilt("cheshire", O::DuchessChecks),
    unbuilt("coop-duchess", O::DuchessChecks),
    unbuilt("dice", O::DuchessChecks),
    unbuilt("duchess", O::DuchessChecks),
    unbuilt("ladybug", O::DuchessChecks),

    // Composed here from the school checks' route runners once those exist
    // (run_school_return_chain).
    unbuilt("school2-route", O::StartUp),
    unbuilt("school-return-chain", O::StartUp),
    {"list", O::StartUp, A::Pack, false, PackEntry{run_list}},
    {"validate", O::StartUp, A::Pack, false, PackEntry{run_validate}},
    {"inspect", O::StartUp, A::MapName, false, MapEntry{run_inspect}},
    {"physics", O::StartUp, A::MapName, false, MapEntry{run_physics}},
}};

const std::array<std::string_view, WINDOW_MODE_COUNT> WINDOW_MODES{
    "animation-render", "animation-runtime-render", "ant-render", "ant-save-read", "ant-save-write", "beyond-render",
    "billboard", "blade-cards-render", "burrow-render", "burrow-save-read", "burrow-save-write",
    "campaign-save-chain-read", "campaign-save-chain-write", "cheshire-render", "chess-render", "chess-save-read",
    "chess-save-write", "clock-render", "clock-save-read", "clock-save-write", "coop-duchess-arena",
    "coop-duchess-route", "coop-encounter", "coop-import", "coop-pandemonium", "coop-pandemonium-route",
    "coop-pool-route", "coop-school2-route", "coop-village", "death-retry", "decorations-render", "dice-render",
    "dice-watch-render", "duchess-render", "facial-render", "fidelity-corpus", "fidelity-render",
    "fortress-cinematic-render", "fortress-render", "heavy-render", "ice-jacks-render", "imp-render",
    "imp-save-read", "imp-save-write", "ladybug-render", "ledge-render", "level-swap", "loot-render", "magma-render",
    "magma-save-read", "magma-save-write", "mallet-jack-render", "npc-placement-render", "opening-audit",
    "pandemonium-machinery-render", "pandemonium-render", "pool-render", "potears1-render", "potears1-save-read",
    "potears1-save-write", "presentation-render", "progression-render", "render", "render-fx", "resident-render",
    "resident-save-read", "resident-save-write", "save-preview", "save-read", "save-write", "school-render",
    "school-return-render", "school2-render", "sky-performance", "snark-render", "snark-save-read",
    "snark-save-write", "swim-render", "targeting-render", "village-cinematic-render", "village-gesture-render",
    "village-machinery-render", "visibility-check", "water-render", "wildlife-render",
};

CampaignOptions campaign_options(const LaunchOptions& options) {
    return CampaignOptions{options.campaign_from,          options.campaign_to,     options.campaign_expect,
                           options.campaign_log,           options.campaign_skip_cinematics,
                           options.campaign_strict,        options.campaign_allow_retry};
}

Error mode_not_built(std::string_view mode) { return Error("Mode " + std::string(mode) + " is not built yet"); }

const SyncMode* find_sync_mode(std::string_view name) {
    auto it = std::find_if(SYNC_MODES.begin(), SYNC_MODES.end(), [&](const SyncMode& m) { return m.name == name; });
    return it == SYNC_MODES.end() ? nullptr : &*it;
}

Result<void> run_sync_mode(const SyncMode& mode, AssetPack& pack, const LaunchOptions& options) {
    struct Call {
        const SyncMode& mode;
        AssetPack& pack;
        const LaunchOptions& options;
        Result<void> operator()(std::monostate) const { return mode_not_built(mode.name); }
        Result<void> operator()(PackEntry entry) const { return entry(pack); }
        Result<void> operator()(CampaignEntry entry) const {
            return entry(pack, options.difficulty, campaign_options(options));
        }
        Result<void> operator()(RegistryEntry entry) const {
            return entry(pack, options.registry_record, options.registry_baseline);
        }
        Result<void> operator()(DifficultyFlagEntry entry) const { return entry(pack, options.difficulty, mode.flag); }
        Result<void> operator()(FlagEntry entry) const { return entry(pack, mode.flag); }
        Result<void> operator()(MapEntry entry) const { return entry(pack, options.map); }
    };
    return std::visit(Call{mode, pack, options}, mode.entry);
}

}  // namespace orr
