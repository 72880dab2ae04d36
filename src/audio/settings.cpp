#include "audio/settings.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>

#include "bsp/entity_values.hpp"
#include "core/file_io.hpp"
#include "core/float.hpp"
#include "core/text.hpp"
#include "preferences/settings_folder.hpp"

namespace orr::audio {
namespace {

// A settings file is three short lines; anything far larger is not ours.
constexpr std::uint64_t MAX_SETTINGS_BYTES = 1 << 20;

float clamp_unit(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

void apply_line(AudioSettings& settings, std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (key == "muted") settings.muted = value == "true";
    const std::optional<float> number = parse_entity_float(value);
    if (!number || !std::isfinite(*number)) return;
    if (key == "effects") settings.effects_volume = clamp_unit(*number);
    if (key == "music") settings.music_volume = clamp_unit(*number);
}

}  // namespace

std::filesystem::path audio_settings_path() { return resolve_settings_dir(std::string(AUDIO_SETTINGS_FILE)); }

AudioSettings parse_audio_settings(std::string_view text) {
    AudioSettings settings;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        if (lf == std::string_view::npos) {
            // A last line without a line feed keeps its carriage return.
            apply_line(settings, text);
            break;
        }
        std::string_view line = text.substr(0, lf);
        if (line.ends_with('\r')) line.remove_suffix(1);
        apply_line(settings, line);
        text.remove_prefix(lf + 1);
    }
    return settings;
}

AudioSettings read_audio_settings() {
    Result<std::string> bytes = read_file_bounded(audio_settings_path(), MAX_SETTINGS_BYTES);
    if (!bytes || !validate_utf8(*bytes)) return AudioSettings{};
    return parse_audio_settings(*bytes);
}

std::string audio_settings_text(const AudioSettings& settings) {
    return "music=" + shortest_text(settings.music_volume) + "\neffects=" + shortest_text(settings.effects_volume) +
           "\nmuted=" + (settings.muted ? "true" : "false") + "\n";
}

Result<void> save_audio_settings(const AudioSettings& settings) {
    const std::filesystem::path path = audio_settings_path();
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return Error(ec.message()).context("Cannot create " + path.parent_path().string());
    }
    return replace_file(path, audio_settings_text(settings));
}

}  // namespace orr::audio
