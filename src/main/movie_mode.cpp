#include "main/movie_mode.hpp"

#include <memory>
#include <utility>

#include "audio/sound_manager.hpp"
#include "input/input_state.hpp"
#include "main/window_modes.hpp"
#include "movie/player/story_movie.hpp"
#include "preferences/preferences.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

namespace {

// The launch values the entry takes over at its first resume.
struct MovieLaunch {
    std::string name;
    bool no_audio = false;
    std::optional<std::string> audio_capture;
    AssetPack pack;
};

Task<Result<void>> play_movie_mode(std::shared_ptr<MovieLaunch> launch, platform::Shell& shell) {
    // A close request is the film's to see, at its next frame.
    shell.prevent_quit();
    // The cache goes before the window's GPU does, with this task.
    const UiAssetsCacheScope ui_cache;
    Result<std::shared_ptr<const UiAssets>> ui = load_ui_assets_if_present(shell.gpu(), launch->pack);
    if (!ui) co_return ui.error();
    audio::SoundManager sound = audio::start_audio_output(launch->no_audio, launch->audio_capture);
    InputState input;
    const Preferences preferences = load_preferences();
    Task<Result<bool>> film =
        movie::play_story_movie(launch->name, launch->pack, sound, **ui, input, preferences, shell);
    Result<bool> played = co_await film;
    if (!played) co_return played.error();
    // The output's summary line and the capture file, as a session's end writes them.
    co_return audio::finish_audio_output(sound);
}

}  // namespace

Result<void> run_story_movie_mode(const LaunchOptions& options, AssetPack pack) {
    auto launch = std::make_shared<MovieLaunch>(
        MovieLaunch{options.movie.value_or(""), options.no_audio, options.audio_capture, std::move(pack)});
    return run_window_mode("Movie playback", [launch](platform::Shell& shell) { return play_movie_mode(launch, shell); });
}

}  // namespace orr
