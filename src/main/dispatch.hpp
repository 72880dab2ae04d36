// What runs after the scan: the checks on the options, the asset pack, then a
// level check command or the named mode.
#pragma once

#include <string_view>

#include "core/error.hpp"
#include "main/launch_options.hpp"
#include "main/mode_table.hpp"

namespace orr {

// Where the options lead once the asset pack is open; the first rule that
// applies decides.
enum class DispatchRoute {
    CampaignPlaytest,
    LevelCheck,
    // A mode of the group matched before the audio-capture rule.
    EarlyMode,
    AudioCaptureRefused,
    List,
    View,
    // Any other mode of the second group.
    OtherMode,
};
DispatchRoute dispatch_route(const LaunchOptions& options);

Result<void> run_chosen_mode(LaunchOptions options);

}  // namespace orr
