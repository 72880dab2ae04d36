// The registry of level modules: one static descriptor per campaign level that
// has code of its own. Start-up reads the check commands of every module from
// it; the level framework reads the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "core/error.hpp"
#include "core/task.hpp"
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

// The static descriptor of one level module (only the fields start-up needs
// so far; the level framework adds its own).
struct LevelModule {
    // First entity id of the block of 100,000 that the level's controller answers for.
    std::optional<std::uint64_t> id_base;
    std::string_view map;
    std::span<const CheckCommand> checks;
    // The module's story sources, in the order their lines are appended.
    std::span<const DialogueSource> cinematic_scripts;
};

// Every module in campaign order.
extern const std::span<const LevelModule> LEVEL_MODULES;

// The first check command, in registry order and table order, whose option
// text equals `argument` exactly.
const CheckCommand* find_level_check(std::span<const LevelModule> modules, std::string_view argument);
inline const CheckCommand* find_level_check(std::string_view argument) {
    return find_level_check(LEVEL_MODULES, argument);
}

}  // namespace orr
