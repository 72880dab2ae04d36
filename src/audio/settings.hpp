// The player's music volume, effects volume and mute switch, kept between
// runs in "audio-settings.txt" in the settings folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orr::audio {

inline constexpr std::string_view AUDIO_SETTINGS_FILE = "audio-settings.txt";

struct AudioSettings {
    float music_volume = 0.5f;
    float effects_volume = 0.7f;
    bool muted = false;

    bool operator==(const AudioSettings&) const = default;
};

std::filesystem::path audio_settings_path();

// Never fails: whatever cannot be used keeps the value it had.
AudioSettings parse_audio_settings(std::string_view text);
// The file in the settings folder; the defaults when it cannot be read.
AudioSettings read_audio_settings();

// The three lines a save writes.
std::string audio_settings_text(const AudioSettings& settings);
Result<void> save_audio_settings(const AudioSettings& settings);

}  // namespace orr::audio
