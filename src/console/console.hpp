// The developer console: a command line with cursor editing, history and Tab
// completion over an output log. Enter turns the line into a command for the
// session to carry out, or into a reply text for bad input.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orr {

namespace platform {
class InputState;
}

inline constexpr std::string_view CONSOLE_BANNER = "Orrimond 0.33.0-preview.1 / developer console";
inline constexpr std::string_view CONSOLE_HINT =
    "Type help. Enter runs; Tab completes; Up/Down history; PgUp/PgDn scroll.";
inline constexpr std::string_view UNKNOWN_COMMAND_REPLY =
    "Unknown command or arguments. Type help for supported commands.";
inline constexpr std::string_view MAP_USAGE_REPLY = "Use: map <level[$entrance]>";
inline constexpr std::string_view GIVE_USAGE_REPLY =
    "Use: give all|weapons|health|will or give <item.tik>. Type itemlist for filenames.";

inline constexpr std::size_t CONSOLE_MAX_INPUT = 256;
inline constexpr std::size_t CONSOLE_MAX_LINES = 128;
inline constexpr std::size_t CONSOLE_MAX_LINE_CHARS = 512;
inline constexpr std::size_t CONSOLE_MAX_HISTORY = 48;
inline constexpr std::size_t CONSOLE_SCROLL_STEP = 8;
inline constexpr float CONSOLE_MAX_HEALTH = 1000000.0f;
inline constexpr float CONSOLE_MAX_CAMERA_DISTANCE = 1024.0f;

// The names Tab offers, in the order it lists them.
inline constexpr std::array<std::string_view, 21> COMPLETION_NAMES{
    "help",     "cmdlist", "clear",  "version", "status", "maplist",       "map",
    "restart",  "save",    "load",   "noclip",  "god",    "notarget",      "wuss",
    "health",   "cg_cameradist", "give", "itemlist", "cheshire", "fullbright", "quit",
};

struct Console {
    bool open = false;
    // Printable ASCII only, at most CONSOLE_MAX_INPUT bytes.
    std::string input;
    std::size_t cursor = 0;
    // Oldest first.
    std::deque<std::string> log;
    // Log lines the view is moved back from the newest (0 shows the newest).
    std::size_t scroll = 0;
    std::deque<std::string> history;
    bool browsing = false;
    std::size_t history_index = 0;
    std::string draft;
};

namespace console_command {
struct Help { bool operator==(const Help&) const = default; };
struct Clear { bool operator==(const Clear&) const = default; };
struct Version { bool operator==(const Version&) const = default; };
struct Status { bool operator==(const Status&) const = default; };
struct MapList { bool operator==(const MapList&) const = default; };
struct Map {
    std::string level;
    std::optional<std::string> entrance;
    bool operator==(const Map&) const = default;
};
struct Restart { bool operator==(const Restart&) const = default; };
struct Save { bool operator==(const Save&) const = default; };
struct Load {
    // The automatic slot instead of the quick slot.
    bool automatic = false;
    bool operator==(const Load&) const = default;
};
struct Noclip { bool operator==(const Noclip&) const = default; };
struct God { bool operator==(const God&) const = default; };
struct Notarget { bool operator==(const Notarget&) const = default; };
struct Wuss { bool operator==(const Wuss&) const = default; };
struct Health {
    float value = 0.0f;
    bool operator==(const Health&) const = default;
};
struct CameraDistance {
    std::optional<float> value;
    bool operator==(const CameraDistance&) const = default;
};
struct Give {
    std::string item;
    bool operator==(const Give&) const = default;
};
struct ItemList { bool operator==(const ItemList&) const = default; };
struct Cheshire { bool operator==(const Cheshire&) const = default; };
struct Fullbright { bool operator==(const Fullbright&) const = default; };
struct Quit { bool operator==(const Quit&) const = default; };
}  // namespace console_command

using ConsoleCommand =
    std::variant<console_command::Help, console_command::Clear, console_command::Version, console_command::Status,
                 console_command::MapList, console_command::Map, console_command::Restart, console_command::Save,
                 console_command::Load, console_command::Noclip, console_command::God, console_command::Notarget,
                 console_command::Wuss, console_command::Health, console_command::CameraDistance,
                 console_command::Give, console_command::ItemList, console_command::Cheshire,
                 console_command::Fullbright, console_command::Quit>;

// An error or usage text for the session to print.
struct ConsoleReply {
    std::string text;
    bool operator==(const ConsoleReply&) const = default;
};

using ConsoleOutcome = std::variant<ConsoleCommand, ConsoleReply>;

// Closed, empty, with the banner and the hint in its log.
Console new_console();

// Appends text to the log (split at "\n", a "\r" before it dropped), echoing
// each line whole on standard output; a stored line keeps its first 512
// characters, the log its newest 128 lines, and the view returns to the newest.
void console_print(Console& console, std::string_view text);

// One step through the history: Up passes older = true, Down false.
void step_console_history(Console& console, bool older);

// What one submitted line asks for; `line` as typed (the caller has checked
// that it is not blank).
ConsoleOutcome parse_console_line(std::string_view line);

// Once per frame while the console is open and the window has focus: the
// frame's typed characters and editing keys. Enter gives an outcome.
std::optional<ConsoleOutcome> update_console(Console& console, std::u32string_view typed,
                                             const platform::InputState& keys);

// The typed characters that open or close the console.
bool is_console_toggle_character(char32_t c);

// "ON" or "OFF".
std::string_view on_off(bool on);

}  // namespace orr
