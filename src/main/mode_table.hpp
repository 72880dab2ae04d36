// The synchronous modes: one row per mode name with the subsystem that owns
// its entry, the values the entry takes besides the asset pack, and the entry
// itself once it is built. A row without an entry fails with mode_not_built,
// so later work only fills a row. The window modes' names are listed beside
// it; they run through the window path.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "assets/asset_pack.hpp"
#include "core/error.hpp"
#include "main/launch_options.hpp"
#include "character/difficulty.hpp"

namespace orr {

// The subsystem whose code holds a mode's entry.
enum class ModeOwner : std::uint8_t {
    AssetPack,
    SavesAndCampaign,
    Story,
    RenderEffects,
    NpcFramework,
    OtherCreatures,
    RouteDriver,
    SaveChecks,
    RenderChecks,
    NpcChecks,
    MovementChecks,
    PoolChecks,
    SchoolChecks,
    VillageChecks,
    DuchessChecks,
    StartUp,
};

// The campaign options of the launch options, as the campaign route check takes them.
struct CampaignOptions {
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> expect;
    std::optional<std::string> log;
    bool skip_cinematics = false;
    bool strict = false;
    bool allow_retry = false;
};
CampaignOptions campaign_options(const LaunchOptions& options);

// What an entry takes besides the pack, in the order of the entry kinds below.
enum class ModeArguments : std::uint8_t {
    Pack,
    DifficultyAndCampaign,
    RegistryFiles,
    // The difficulty and the value true.
    DifficultyAndTrue,
    // One entry shared by two names, each row giving its own value.
    Flag,
    MapName,
};

using PackEntry = Result<void> (*)(AssetPack&);
using CampaignEntry = Result<void> (*)(AssetPack&, Difficulty, const CampaignOptions&);
using RegistryEntry = Result<void> (*)(AssetPack&, const std::optional<std::string>& record,
                                       const std::optional<std::string>& baseline);
using DifficultyFlagEntry = Result<void> (*)(AssetPack&, Difficulty, bool);
using FlagEntry = Result<void> (*)(AssetPack&, bool);
using MapEntry = Result<void> (*)(AssetPack&, std::string_view map);
// Alternative 1 + ModeArguments is the entry kind of that argument form.
using ModeEntry =
    std::variant<std::monostate, PackEntry, CampaignEntry, RegistryEntry, DifficultyFlagEntry, FlagEntry, MapEntry>;

struct SyncMode {
    std::string_view name;
    ModeOwner owner = ModeOwner::StartUp;
    ModeArguments arguments = ModeArguments::Pack;
    // The value a Flag row passes; true for DifficultyAndTrue rows.
    bool flag = false;
    ModeEntry entry;
};

inline constexpr std::size_t SYNC_MODE_COUNT = 85;
extern const std::array<SyncMode, SYNC_MODE_COUNT> SYNC_MODES;

// "story-movie" comes from --movie and is not among these.
inline constexpr std::size_t WINDOW_MODE_COUNT = 85;
extern const std::array<std::string_view, WINDOW_MODE_COUNT> WINDOW_MODES;

// The failure of a mode whose code does not exist yet.
Error mode_not_built(std::string_view mode);

const SyncMode* find_sync_mode(std::string_view name);

// Calls the row's entry with the values its argument form names.
Result<void> run_sync_mode(const SyncMode& mode, AssetPack& pack, const LaunchOptions& options);

}  // namespace orr
