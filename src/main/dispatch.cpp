#include "main/dispatch.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include <fmt/core.h>

#include "core/std_output.hpp"
#include "main/folders.hpp"
#include "viewer/session_menu.hpp"
#include "main/inspection.hpp"
#include "main/mode_options.hpp"
#include "main/movie_mode.hpp"
#include "main/window_modes.hpp"
#include "viewer/screen_capture.hpp"
#include "viewer/session.hpp"

namespace orr {

namespace {

Result<void> run_level_check(const CheckCommand& check, AssetPack pack) {
    if (const auto* sync = std::get_if<SyncCheckEntry>(&check.entry)) return (*sync)(pack);
    const WindowCheckEntry entry = std::get<WindowCheckEntry>(check.entry);
    // The window entry must be copyable; the pack lives as long as the entry,
    // which outlives the check's task.
    auto shared = std::make_shared<AssetPack>(std::move(pack));
    return run_window_mode(std::string(check.option),
                           [shared, entry](platform::Shell& shell) { return entry(*shared, shell); });
}

// The launch values the session entry takes over at its first resume.
struct SessionLaunch {
    LaunchOptions options;
    AssetPack pack;
};

Result<void> run_game_session(LaunchOptions options, AssetPack pack) {
    // The front end chooses the map itself.
    if (!front_end_requested(options) || !asset_exists(pack, MAIN_MENU_FILE)) TRY(check_known_map(pack, options.map));
    auto launch = std::make_shared<SessionLaunch>(SessionLaunch{std::move(options), std::move(pack)});
    return run_window_mode("Viewer", [launch](platform::Shell& shell) {
        return run_viewer(std::move(launch->options), std::move(launch->pack), shell);
    });
}

// A synchronous mode runs its row's entry; the window modes are not built yet.
Result<void> run_named_mode(const LaunchOptions& options, AssetPack& pack) {
    if (const SyncMode* mode = find_sync_mode(options.mode)) return run_sync_mode(*mode, pack, options);
    return mode_not_built(options.mode);
}

}  // namespace

DispatchRoute dispatch_route(const LaunchOptions& options) {
    if (options.mode == "campaign-playtest") return DispatchRoute::CampaignPlaytest;
    if (options.level_check) return DispatchRoute::LevelCheck;
    if (is_early_mode(options.mode)) return DispatchRoute::EarlyMode;
    if (options.audio_capture && (!options.frames || options.no_audio)) return DispatchRoute::AudioCaptureRefused;
    if (options.mode == "list") return DispatchRoute::List;
    if (options.mode == DEFAULT_MODE) return DispatchRoute::View;
    return DispatchRoute::OtherMode;
}

Result<void> run_chosen_mode(LaunchOptions options) {
    // Before the data folder is touched.
    if (options.capture && !options.frames) return Error("--capture requires --frames");
    AssetPack pack = TRY(open_game_data(options.data_dir, options.data_source));
    // A capture that cannot be written is refused before any frame is spent.
    if (options.capture) TRY(check_capture_target(*options.capture));
    switch (dispatch_route(options)) {
        case DispatchRoute::LevelCheck:
            return run_level_check(*options.level_check, std::move(pack));
        case DispatchRoute::AudioCaptureRefused:
            return Error("--audio-capture requires --frames and enabled audio");
        case DispatchRoute::View:
            return run_game_session(std::move(options), std::move(pack));
        case DispatchRoute::OtherMode:
            if (options.mode == STORY_MOVIE_MODE) return run_story_movie_mode(options, std::move(pack));
            return run_named_mode(options, pack);
        case DispatchRoute::List:
        case DispatchRoute::EarlyMode:
            return run_named_mode(options, pack);
        case DispatchRoute::CampaignPlaytest:
            break;
    }
    return mode_not_built(options.mode);
}

}  // namespace orr
