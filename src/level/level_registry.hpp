// The registry of level modules: one static descriptor per campaign level that
// has code of its own. Start-up reads the check commands of every module from
// it; the level framework reads the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "core/task.hpp"
#include "interaction/level_controller.hpp"
#include "level/dialogue_source.hpp"

namespace orr {

struct AssetPack;
namespace platform {
class Shell;
}

// A check run on the main thread before any window exists.
using SyncCheckEntry = Result<void> (*)(AssetPack& pack);
// A check run inside the window loop, resumed once per frame. The pack and the
// shell outlive the task: the window entry owns the pack for the whole run.
using WindowCheckEntry = Task<Result<void>> (*)(AssetPack& pack, platform::Shell& shell);

inline constexpr std::uint8_t CHECK_FLAG_SYNC = 0;
inline constexpr std::uint8_t CHECK_FLAG_WINDOW = 1;

// One command-line check of a level module.
struct CheckCommand {
    std::variant<SyncCheckEntry, WindowCheckEntry> entry;
    std::string_view option;
    std::string_view description;

    // 0 runs synchronously, 1 inside the window loop; follows the entry's kind
    // so the two can never disagree.
    std::uint8_t flag() const { return entry.index() == 0 ? CHECK_FLAG_SYNC : CHECK_FLAG_WINDOW; }
};

namespace interaction {
struct World;
}

// A named point of progress a check can put a fresh world at (`prepare`) or
// find in a restored one (`verify`); either may be absent.
struct ProgressTag {
    std::string_view tag = {};
    std::string_view visit = {};  // "map$entry"
    Result<void> (*prepare)(interaction::World& world, const BspMap& map) = nullptr;
    Result<void> (*verify)(const interaction::World& world, const BspMap& map, const story::StoryRuntime& story) =
        nullptr;
};

class LevelProbe {
public:
    virtual ~LevelProbe() = default;
    virtual Result<void> run(AssetPack& pack) = 0;
};

struct ProbeEntry {
    std::string_view name = {};
    std::unique_ptr<LevelProbe> (*make)() = nullptr;
};

// The presentation a level keeps beside its world.
class LevelArt {
public:
    virtual ~LevelArt() = default;
};

using ControllerMaker = Result<std::unique_ptr<interaction::LevelController>> (*)(
    AssetPack& pack, const std::vector<MapEntity>& entities, std::string_view map,
    std::optional<std::string_view> entrance);

// The static descriptor of one level module, fields in their fixed order.
struct LevelModule {
    // First entity id of the block of 100,000 that the level's controller answers for.
    std::optional<std::uint64_t> id_base = std::nullopt;
    std::string_view map = {};
    bool (*matches)(std::string_view map, std::optional<std::string_view> entrance) = nullptr;
    ControllerMaker create = nullptr;
    bool (*claims_door)(std::string_view map, const MapEntity& door) = nullptr;
    bool (*claims_npc)(std::string_view kind, std::string_view spawn) = nullptr;
    // The module's story sources, in the order their lines are appended.
    std::span<const DialogueSource> cinematic_scripts = {};
    std::span<const CheckCommand> checks = {};
    std::span<const ProgressTag> progress_tags = {};
    std::span<const ProbeEntry> probes = {};
    Result<std::unique_ptr<LevelArt>> (*art)(AssetPack& pack) = nullptr;
};

// The first campaign start spot of a map, if the campaign names one.
using StartSpotLookup = std::function<std::optional<std::string_view>(std::string_view map)>;

// The module serves the map with no entrance, or through the map's first
// campaign start spot.
bool module_serves(const LevelModule& module, std::string_view map, const StartSpotLookup& start_spot_of);

// Every module in campaign order.
extern const std::span<const LevelModule> LEVEL_MODULES;

// The first check command, in registry order and table order, whose option
// text equals `argument` exactly.
const CheckCommand* find_level_check(std::span<const LevelModule> modules, std::string_view argument);
inline const CheckCommand* find_level_check(std::string_view argument) {
    return find_level_check(LEVEL_MODULES, argument);
}

}  // namespace orr
