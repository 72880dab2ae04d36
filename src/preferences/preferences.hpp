// The player's settings and bindings, kept in "preferences.json" in the
// settings folder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "platform/keys.hpp"

namespace orr {

namespace platform {
class Shell;
}

inline constexpr std::string_view PREFERENCES_FILE = "preferences.json";
inline constexpr std::string_view UNBOUND = "None";
inline constexpr std::size_t BINDING_COUNT = 38;

struct BindingAction {
    std::string_view label;
    std::string_view default_key;
    std::string_view default_pad_button;
};
extern const std::array<BindingAction, BINDING_COUNT> ACTIONS;

struct KeyName {
    std::string_view name;
    platform::KeyCode code;
};
extern const std::array<KeyName, 93> KEY_NAMES;

extern const std::array<std::string_view, 15> PAD_BUTTON_NAMES;

struct WindowSize {
    std::uint32_t width;
    std::uint32_t height;
};
extern const std::array<WindowSize, 8> WINDOW_SIZES;

std::vector<std::string> default_bindings();
// The pad button an action starts on, by the action's default key; "None"
// for a key that starts with no pad button.
std::string default_pad_binding(std::string_view key);
std::vector<std::string> default_pad_bindings();

struct Preferences {
    std::uint64_t resolution = 2;
    bool fullscreen = false;
    float sensitivity = 1.0f;
    bool invert_mouse = false;
    float camera_distance = 132.0f;
    bool always_run = false;
    bool subtitles = true;
    std::vector<std::string> bindings = default_bindings();
    std::vector<std::string> pad_bindings = default_pad_bindings();
    float pad_sensitivity = 1.0f;
    float pad_deadzone = 0.24f;
    bool invert_pad = false;

    bool operator==(const Preferences&) const = default;
};

// The file holds a few kilobytes; anything much larger is not ours.
inline constexpr std::uint64_t MAX_PREFERENCES_BYTES = 1 << 20;

// The file's record, or the defaults and why the file was not used. A
// missing file is no problem.
struct LoadedPreferences {
    Preferences preferences;
    std::optional<Error> problem;
};
LoadedPreferences read_preferences_file();

// Never fails: a missing, unreadable or invalid file gives the defaults. A
// file that exists but is not used is reported in one warning line on
// standard error (naming the file, and the key whose value was refused).
Preferences load_preferences();
// Validates, then replaces the file whole.
Result<void> save_preferences(const Preferences& preferences);
Result<void> validate_preferences(const Preferences& preferences);
// Fullscreen always; the window size of `resolution` when windowed.
void apply_window_preferences(const Preferences& preferences, platform::Shell& shell);
// Binds `name` to action `index`, swapping with an action that had it; false
// (and no change) for a bad index or name.
bool set_binding(Preferences& preferences, std::size_t index, std::string_view name, bool pad);
bool is_valid_key_name(std::string_view name);
// Replaces each word of `text` that is an action's default key with that
// action's current key; the spacing stays.
std::string rebind_hint_text(const Preferences& preferences, std::string_view text);

// The text a save writes.
std::string preferences_text(const Preferences& preferences);
// Reading the file's text as load_preferences does; the error names the key
// that failed validation.
Result<Preferences> read_preferences_text(std::string_view text);
Preferences preferences_from_text(std::string_view text);

}  // namespace orr

