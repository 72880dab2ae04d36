#include "preferences/preferences.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <tuple>

#include <fmt/format.h>

#include "core/error_format.hpp"
#include "core/file_io.hpp"
#include "core/json/mapping.hpp"
#include "core/std_output.hpp"
#include "platform/shell.hpp"
#include "preferences/settings_folder.hpp"

template <>
struct orr::json::Record<orr::Preferences> {
    static constexpr std::string_view name = "Preferences";
    static constexpr auto fields = std::tuple{
        json::defaulted("resolution", &Preferences::resolution),
        json::defaulted("fullscreen", &Preferences::fullscreen),
        json::defaulted("sensitivity", &Preferences::sensitivity),
        json::defaulted("invert_mouse", &Preferences::invert_mouse),
        json::defaulted("camera_distance", &Preferences::camera_distance),
        json::defaulted("always_run", &Preferences::always_run),
        json::defaulted("subtitles", &Preferences::subtitles),
        json::defaulted("bindings", &Preferences::bindings),
        json::defaulted("pad_bindings", &Preferences::pad_bindings),
        json::defaulted("pad_sensitivity", &Preferences::pad_sensitivity),
        json::defaulted("pad_deadzone", &Preferences::pad_deadzone),
        json::defaulted("invert_pad", &Preferences::invert_pad),
    };
};

namespace orr {

namespace k = platform::keys;

const std::array<BindingAction, BINDING_COUNT> ACTIONS{{
    {"Forward", "W", "None"},
    {"Backward", "S", "None"},
    {"Step left", "A", "None"},
    {"Step right", "D", "None"},
    {"Jump / climb", "Space", "A"},
    {"Interact", "E", "X"},
    {"Run / walk", "Shift", "L Stick"},
    {"Cheshire hint", "C", "D Up"},
    {"Dive / descend", "Ctrl", "B"},
    {"Primary attack", "Mouse 1", "RT"},
    {"Alternate attack", "Mouse 2", "LT"},
    {"Previous toy", "Wheel Up", "LB"},
    {"Next toy", "Wheel Down", "RB"},
    {"Change view", "V", "R Stick"},
    {"Inventory", "I", "Y"},
    {"Choose level", "Tab", "Back"},
    {"Help", "H", "D Down"},
    {"Pause", "P", "D Right"},
    {"Safe footing", "R", "D Left"},
    {"Retry / skip scene", "Enter", "None"},
    {"Quick save", "F5", "None"},
    {"Quick load", "F9", "None"},
    {"Restart level", "Home", "None"},
    {"Mute sound", "M", "None"},
    {"Look left", "Left", "None"},
    {"Look right", "Right", "None"},
    {"Look up", "Up", "None"},
    {"Look down", "Down", "None"},
    {"Vadure Duriz", "1", "None"},
    {"Cards", "2", "None"},
    {"Mallet", "3", "None"},
    {"Jackbomb", "4", "None"},
    {"Ice Wand", "5", "None"},
    {"Jacks", "6", "None"},
    {"Demon Dice", "7", "None"},
    {"Eye Staff", "8", "None"},
    {"Blunderbuss", "9", "None"},
    {"Pocket Watch", "0", "None"},
}};

const std::array<KeyName, 93> KEY_NAMES{{
    {"W", 'W'}, {"S", 'S'}, {"A", 'A'}, {"D", 'D'}, {"Space", k::SPACE}, {"E", 'E'}, {"Shift", k::SHIFT},
    {"C", 'C'}, {"B", 'B'}, {"G", 'G'}, {"J", 'J'}, {"K", 'K'}, {"L", 'L'}, {"N", 'N'}, {"O", 'O'},
    {"T", 'T'}, {"U", 'U'}, {"Y", 'Y'}, {"Z", 'Z'}, {"Q", 'Q'}, {"R", 'R'}, {"F", 'F'}, {"H", 'H'},
    {"I", 'I'}, {"M", 'M'}, {"P", 'P'}, {"V", 'V'}, {"X", 'X'},
    {"Ctrl", k::CTRL}, {"Alt", k::ALT}, {"R Shift", k::R_SHIFT}, {"R Ctrl", k::R_CTRL}, {"R Alt", k::R_ALT},
    {"Tab", k::TAB}, {"Enter", k::ENTER}, {"Backspace", k::BACKSPACE}, {"Delete", k::DELETE},
    {"Insert", k::INSERT}, {"Home", k::HOME}, {"End", k::END}, {"Page Up", k::PAGE_UP},
    {"Page Down", k::PAGE_DOWN}, {"Up", k::UP}, {"Down", k::DOWN}, {"Left", k::LEFT}, {"Right", k::RIGHT},
    {"[", '['}, {"]", ']'}, {"-", '-'}, {"=", '='}, {",", ','}, {".", '.'}, {"/", '/'}, {";", ';'},
    {"'", '\''}, {"\\", '\\'},
    {"1", '1'}, {"2", '2'}, {"3", '3'}, {"4", '4'}, {"5", '5'}, {"6", '6'}, {"7", '7'}, {"8", '8'},
    {"9", '9'}, {"0", '0'},
    {"F1", k::F1}, {"F2", k::F1 + 1}, {"F3", k::F1 + 2}, {"F4", k::F1 + 3}, {"F5", k::F1 + 4},
    {"F6", k::F1 + 5}, {"F7", k::F1 + 6}, {"F8", k::F1 + 7}, {"F9", k::F1 + 8}, {"F10", k::F1 + 9},
    {"F11", k::F1 + 10},
    {"Num 0", k::NUM_0}, {"Num 1", k::NUM_0 + 1}, {"Num 2", k::NUM_0 + 2}, {"Num 3", k::NUM_0 + 3},
    {"Num 4", k::NUM_0 + 4}, {"Num 5", k::NUM_0 + 5}, {"Num 6", k::NUM_0 + 6}, {"Num 7", k::NUM_0 + 7},
    {"Num 8", k::NUM_0 + 8}, {"Num 9", k::NUM_0 + 9},
    {"Num +", k::NUM_ADD}, {"Num -", k::NUM_SUBTRACT}, {"Num *", k::NUM_MULTIPLY}, {"Num /", k::NUM_DIVIDE},
    {"Num .", k::NUM_DECIMAL}, {"Num Enter", k::NUM_ENTER},
}};

const std::array<std::string_view, 15> PAD_BUTTON_NAMES{
    "A", "B", "X", "Y", "LB", "RB", "LT", "RT", "Back", "D Up", "D Down", "D Left", "D Right", "L Stick", "R Stick",
};

const std::array<WindowSize, 8> WINDOW_SIZES{{
    {800, 600}, {1024, 768}, {1200, 680}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160},
}};

namespace {

// Reserved for the shell's own function keys.
constexpr std::array<std::string_view, 4> RESERVED_KEYS{"F1", "F2", "F3", "F4"};
constexpr std::array<std::string_view, 5> MOUSE_INPUT_NAMES{"Mouse 1", "Mouse 2", "Mouse 3", "Wheel Up", "Wheel Down"};

template <class Range>
bool contains(const Range& range, std::string_view name) {
    return std::find(std::begin(range), std::end(range), name) != std::end(range);
}

bool is_pad_input(std::string_view name) { return name == UNBOUND || contains(PAD_BUTTON_NAMES, name); }

bool in_range(float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; }

// Rows beyond the list take their default, or none when that input is
// already bound in the list built so far.
void extend_bindings(std::vector<std::string>& list, bool pad) {
    for (std::size_t row = list.size(); row < BINDING_COUNT; ++row) {
        const BindingAction& action = ACTIONS[row];
        const std::string preferred =
            pad ? default_pad_binding(action.default_key) : std::string(action.default_key);
        list.emplace_back(contains(list, preferred) ? UNBOUND : preferred);
    }
}

std::filesystem::path preferences_path() { return resolve_settings_dir(std::string(PREFERENCES_FILE)); }

}  // namespace

std::vector<std::string> default_bindings() {
    std::vector<std::string> list;
    for (const BindingAction& action : ACTIONS) list.emplace_back(action.default_key);
    return list;
}

std::string default_pad_binding(std::string_view key) {
    for (const BindingAction& action : ACTIONS) {
        if (action.default_key == key) return std::string(action.default_pad_button);
    }
    return std::string(UNBOUND);
}

std::vector<std::string> default_pad_bindings() {
    std::vector<std::string> list;
    for (const BindingAction& action : ACTIONS) list.push_back(default_pad_binding(action.default_key));
    return list;
}

bool is_valid_key_name(std::string_view name) {
    if (name == UNBOUND || contains(MOUSE_INPUT_NAMES, name)) return true;
    if (contains(RESERVED_KEYS, name)) return false;
    return std::any_of(KEY_NAMES.begin(), KEY_NAMES.end(), [&](const KeyName& key) { return key.name == name; });
}

namespace {

struct InvalidSetting {
    std::string_view key;
    std::string_view message;
};

// The first rule the record breaks, in the order of the validation messages,
// with the key of the file that holds the offending value.
std::optional<InvalidSetting> first_invalid_setting(const Preferences& p) {
    if (p.resolution > 7) return InvalidSetting{"resolution", "Invalid display size"};
    if (!in_range(p.sensitivity, 0.2f, 3.0f)) return InvalidSetting{"sensitivity", "Invalid sensitivity"};
    if (!in_range(p.camera_distance, 0.0f, 1024.0f)) return InvalidSetting{"camera_distance", "Invalid camera distance"};
    if (p.bindings.size() != BINDING_COUNT) return InvalidSetting{"bindings", "Invalid bindings length"};
    if (p.pad_bindings.size() != BINDING_COUNT) return InvalidSetting{"pad_bindings", "Invalid bindings length"};
    if (!in_range(p.pad_sensitivity, 0.2f, 3.0f)) {
        return InvalidSetting{"pad_sensitivity", "Invalid controller sensitivity"};
    }
    if (!in_range(p.pad_deadzone, 0.1f, 0.4f)) return InvalidSetting{"pad_deadzone", "Invalid controller deadzone"};
    for (auto it = p.bindings.begin(); it != p.bindings.end(); ++it) {
        if (!is_valid_key_name(*it) || (*it != UNBOUND && std::find(p.bindings.begin(), it, *it) != it)) {
            return InvalidSetting{"bindings", "Invalid or duplicate key binding"};
        }
    }
    for (auto it = p.pad_bindings.begin(); it != p.pad_bindings.end(); ++it) {
        if (*it == UNBOUND) continue;
        if (!contains(PAD_BUTTON_NAMES, *it) || std::find(p.pad_bindings.begin(), it, *it) != it) {
            return InvalidSetting{"pad_bindings", "Invalid or duplicate controller binding"};
        }
    }
    return std::nullopt;
}

}  // namespace

Result<void> validate_preferences(const Preferences& p) {
    if (auto invalid = first_invalid_setting(p)) return Error(std::string(invalid->message));
    return ok();
}

Result<Preferences> read_preferences_text(std::string_view text) {
    Preferences p = TRY(json::read<Preferences>(text));
    extend_bindings(p.bindings, false);
    extend_bindings(p.pad_bindings, true);
    if (auto invalid = first_invalid_setting(p)) {
        return Error(std::string(invalid->message)).context(fmt::format("\"{}\"", invalid->key));
    }
    return p;
}

Preferences preferences_from_text(std::string_view text) {
    return read_preferences_text(text).value_or(Preferences{});
}

LoadedPreferences read_preferences_file() {
    const std::filesystem::path path = preferences_path();
    std::error_code ec;
    // No file is the usual first start, not a problem.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return {};
    auto text = read_file_bounded(path, MAX_PREFERENCES_BYTES);
    if (!text) return {Preferences{}, std::move(text).error()};
    auto read = read_preferences_text(*text);
    if (!read) return {Preferences{}, std::move(read).error().context(path.string())};
    return {std::move(*read), std::nullopt};
}

Preferences load_preferences() {
    LoadedPreferences loaded = read_preferences_file();
    if (loaded.problem) {
        report_line(StdStream::Err, fmt::format("Preferences not used, the defaults apply: {:#}\n", *loaded.problem));
    }
    return std::move(loaded.preferences);
}

std::string preferences_text(const Preferences& preferences) { return json::write_pretty(preferences, "  "); }

Result<void> save_preferences(const Preferences& preferences) {
    TRY(validate_preferences(preferences));
    const std::filesystem::path path = preferences_path();
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return Error(ec.message()).context("Cannot create " + path.parent_path().string());
    }
    return replace_file(path, preferences_text(preferences));
}

void apply_window_preferences(const Preferences& preferences, platform::Shell& shell) {
    shell.set_fullscreen(preferences.fullscreen);
    // Every record that exists passed validation, so the row is there.
    if (!preferences.fullscreen && preferences.resolution < WINDOW_SIZES.size()) {
        const WindowSize size = WINDOW_SIZES[preferences.resolution];
        shell.request_window_size(size.width, size.height);
    }
}

bool set_binding(Preferences& preferences, std::size_t index, std::string_view name, bool pad) {
    if (index >= BINDING_COUNT) return false;
    if (pad ? !is_pad_input(name) : !is_valid_key_name(name)) return false;
    std::vector<std::string>& list = pad ? preferences.pad_bindings : preferences.bindings;
    if (index >= list.size()) return false;
    if (name != UNBOUND) {
        auto found = std::find(list.begin(), list.end(), name);
        if (found != list.end()) {
            std::swap(list[index], *found);
            return true;
        }
    }
    list[index] = std::string(name);
    return true;
}

std::string rebind_hint_text(const Preferences& preferences, std::string_view text) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        const std::string_view word = text.substr(start, end - start);
        auto action = std::find_if(ACTIONS.begin(), ACTIONS.end(),
                                   [&](const BindingAction& a) { return a.default_key == word; });
        const std::size_t row = static_cast<std::size_t>(action - ACTIONS.begin());
        if (action != ACTIONS.end() && row < preferences.bindings.size()) out += preferences.bindings[row];
        else out += word;
        if (space == std::string_view::npos) break;
        out += ' ';
        start = space + 1;
    }
    return out;
}

}  // namespace orr
