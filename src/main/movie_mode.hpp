// The film player window mode ("--movie opening|ending"): a story film on its
// own, with its soundtrack, until it ends or is skipped.
#pragma once

#include "assets/asset_pack.hpp"
#include "core/error.hpp"
#include "main/launch_options.hpp"

namespace orr {

inline constexpr std::string_view STORY_MOVIE_MODE = "story-movie";

// Fails with "Movie playback failed: …" and status 1; success closes the window.
Result<void> run_story_movie_mode(const LaunchOptions& options, AssetPack pack);

}  // namespace orr
