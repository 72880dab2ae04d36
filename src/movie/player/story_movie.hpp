// The two story films, "opening" and "ending": played full screen with their
// soundtrack, paused with P or Start, skipped by holding the skip button; and
// the film check, which decodes both without a window.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "assets/asset_pack.hpp"
#include "audio/sound_manager.hpp"
#include "core/error.hpp"
#include "core/task.hpp"
#include "input/input_state.hpp"
#include "platform/shell.hpp"
#include "preferences/preferences.hpp"
#include "ui/ui_assets.hpp"

namespace orr::movie {

inline constexpr std::array<std::string_view, 2> STORY_MOVIES{"opening", "ending"};
inline constexpr std::string_view SKIP_SCENE_NAME = "story-movie";
inline constexpr float MAX_MOVIE_FRAME_TIME = 0.1f;

std::string movie_video_path(std::string_view name);
std::string movie_soundtrack_path(std::string_view name);

// Plays the film frame by frame. True when it ran out or was skipped, false
// when the window was asked to close (the caller ends). Errors are returned,
// never printed.
Task<Result<bool>> play_story_movie(std::string name, AssetPack& pack, audio::SoundManager& sound,
                                    const UiAssets& ui, InputState& input, const Preferences& preferences,
                                    platform::Shell& shell);

// The frame shown at film clock `seconds`: floor(rate x seconds) + 1.
double movie_target_frame(std::uint16_t rate, double seconds);

// Decodes both films, writes "private/movie-{name}-{n}.png" after frames 1,
// 301 and 901, and compares each film's length with its soundtrack's.
Result<void> run_movie_check(AssetPack& pack);

}  // namespace orr::movie
