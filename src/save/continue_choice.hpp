// Which save play continues from: the newest readable slot, unless the
// campaign was finished after it, then the finale checkpoint at the queen's
// lair. Also the campaign-complete marker that records that moment.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "core/error.hpp"
#include "save/save_file.hpp"

namespace orr::save {

inline constexpr std::string_view FINALE_FOLDER = "finale-checkpoint";
inline constexpr std::string_view CAMPAIGN_COMPLETE_FILE = "campaign-complete.json";
inline constexpr std::string_view FINALE_VISIT = "qlair$first";

// The main store with its folder's "finale-checkpoint" sub-folder.
SaveStore finale_checkpoint_store(const SaveStore& main);

// Writes the decimal Unix milliseconds, nothing else, to the marker file.
Result<void> write_campaign_complete_marker(const SaveStore& main);
Result<void> write_campaign_complete_marker_at(const SaveStore& main, std::uint64_t now_ms);

struct SlotChoice {
    SaveSlot slot;
    LoadedSave save;
};
struct FinaleChoice {
    LoadedSave save;
};
using ContinueChoice = std::variant<std::monostate, SlotChoice, FinaleChoice>;

// Never fails: unreadable files drop out. The clock decides: a save whose
// saved_at was taken on a clock set back loses to an older one.
ContinueChoice choose_save_to_continue(const SaveStore& main);

}  // namespace orr::save
