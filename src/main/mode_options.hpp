// The options that only choose a mode, and how a mode name is derived from
// its option.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orr {

inline constexpr std::size_t MODE_OPTION_COUNT = 171;
extern const std::array<std::string_view, MODE_OPTION_COUNT> MODE_OPTIONS;

// The mode names matched before the audio-capture rule applies.
inline constexpr std::size_t EARLY_MODE_COUNT = 59;
extern const std::array<std::string_view, EARLY_MODE_COUNT> EARLY_MODES;

// The mode a mode option selects, or nothing for any other text.
std::optional<std::string> mode_for_option(std::string_view option);

bool is_early_mode(std::string_view mode);

}  // namespace orr
