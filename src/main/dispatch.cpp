#include "main/dispatch.hpp"

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "main/folders.hpp"
#include "main/mode_options.hpp"
#include "main/window_modes.hpp"

namespace orr {

namespace {

// The window entry of the game session; the session itself comes later.
Task<Result<void>> game_session_entry(platform::Shell&) {
    co_return Error("The game session is not built yet");
}

Result<void> run_level_check(const CheckCommand& check, AssetPack pack) {
    if (const auto* sync = std::get_if<SyncCheckEntry>(&check.entry)) return (*sync)(pack);
    const WindowCheckEntry entry = std::get<WindowCheckEntry>(check.entry);
    // The window entry must be copyable; the pack lives as long as the entry,
    // which outlives the check's task.
    auto shared = std::make_shared<AssetPack>(std::move(pack));
    return run_window_mode(std::string(check.option),
                           [shared, entry](platform::Shell& shell) { return entry(*shared, shell); });
}

}  // namespace

Error mode_not_built(std::string_view mode) { return Error("Mode " + std::string(mode) + " is not built yet"); }

Result<void> run_chosen_mode(LaunchOptions options) {
    // Before the data folder is touched.
    if (options.capture && !options.frames) return Error("--capture requires --frames");
    AssetPack pack = TRY(open_game_data(options.data_dir));
    if (options.mode == "campaign-playtest") return mode_not_built(options.mode);
    if (options.level_check) return run_level_check(*options.level_check, std::move(pack));
    if (is_early_mode(options.mode)) return mode_not_built(options.mode);
    if (options.audio_capture && (!options.frames || options.no_audio)) {
        return Error("--audio-capture requires --frames and enabled audio");
    }
    if (options.mode == DEFAULT_MODE) return run_window_mode("Viewer", game_session_entry);
    return mode_not_built(options.mode);
}

}  // namespace orr
