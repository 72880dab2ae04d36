#include "console/console.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <fmt/core.h>

#include "core/float.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"
#include "interaction/level_entrance.hpp"
#include "platform/input.hpp"

namespace orr {

namespace {

namespace cc = console_command;

// The first `count` characters, never cutting a UTF-8 sequence.
std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) {
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_ascii_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_ascii_space(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string_view strip_leading_slashes(std::string_view text) {
    const std::size_t first = text.find_first_not_of("\\/");
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// The whole word as a 32-bit float (an optional leading "+", "inf" and "nan"
// included); nothing when any of it is left over.
std::optional<float> read_f32(std::string_view word) {
    if (word.starts_with('+')) {
        word.remove_prefix(1);
        if (word.starts_with('+') || word.starts_with('-')) return std::nullopt;
    }
    if (word.empty()) return std::nullopt;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (end != word.data() + word.size()) return std::nullopt;
    // Beyond the float range reads as an infinity, below it as a zero.
    if (ec == std::errc::result_out_of_range) return std::strtof(std::string(word).c_str(), nullptr);
    if (ec != std::errc{}) return std::nullopt;
    return value;
}

ConsoleReply number_reply(float low, float high) {
    return {fmt::format("Enter a finite number between {} and {}.", shortest_fixed_text(low),
                        shortest_fixed_text(high))};
}

ConsoleOutcome parse_give(std::string_view argument) {
    if (argument.size() > 1 && argument.front() == '"' && argument.back() == '"') {
        argument = argument.substr(1, argument.size() - 2);
    }
    for (std::string_view word : {"all", "will", "health", "weapons"}) {
        if (argument == word) return ConsoleCommand{cc::Give{std::string(word)}};
    }
    argument = strip_leading_slashes(argument);
    constexpr std::string_view models = "models/";
    if (argument.size() > models.size() - 1 && argument.starts_with(models)) argument.remove_prefix(models.size());
    constexpr std::string_view tik = ".tik";
    if (argument.size() > tik.size() && argument.ends_with(tik)) {
        const std::string_view stem = argument.substr(0, argument.size() - tik.size());
        const bool plain = std::all_of(stem.begin(), stem.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (plain) return ConsoleCommand{cc::Give{std::string(argument)}};
    }
    return ConsoleReply{std::string(GIVE_USAGE_REPLY)};
}

ConsoleOutcome unknown() { return ConsoleReply{std::string(UNKNOWN_COMMAND_REPLY)}; }

ConsoleOutcome parse_one_word(std::string_view word) {
    if (word == "help" || word == "cmdlist") return ConsoleCommand{cc::Help{}};
    if (word == "clear") return ConsoleCommand{cc::Clear{}};
    if (word == "version") return ConsoleCommand{cc::Version{}};
    if (word == "status" || word == "getpos") return ConsoleCommand{cc::Status{}};
    if (word == "maplist") return ConsoleCommand{cc::MapList{}};
    if (word == "restart") return ConsoleCommand{cc::Restart{}};
    if (word == "save") return ConsoleCommand{cc::Save{}};
    if (word == "load") return ConsoleCommand{cc::Load{false}};
    if (word == "noclip") return ConsoleCommand{cc::Noclip{}};
    if (word == "god") return ConsoleCommand{cc::God{}};
    if (word == "notarget") return ConsoleCommand{cc::Notarget{}};
    if (word == "wuss") return ConsoleCommand{cc::Wuss{}};
    if (word == "cg_cameradist") return ConsoleCommand{cc::CameraDistance{}};
    if (word == "itemlist") return ConsoleCommand{cc::ItemList{}};
    if (word == "cheshire") return ConsoleCommand{cc::Cheshire{}};
    if (word == "fullbright") return ConsoleCommand{cc::Fullbright{}};
    if (word == "quit") return ConsoleCommand{cc::Quit{}};
    return unknown();
}

ConsoleOutcome parse_two_words(std::string_view word, std::string_view argument) {
    if (word == "map") {
        std::optional<interaction::LevelChange> spec = interaction::parse_level_entrance(argument);
        if (!spec) return ConsoleReply{std::string(MAP_USAGE_REPLY)};
        return ConsoleCommand{cc::Map{std::move(spec->map), std::move(spec->entrance)}};
    }
    if (word == "save" && argument == "quick") return ConsoleCommand{cc::Save{}};
    if (word == "load" && argument == "quick") return ConsoleCommand{cc::Load{false}};
    if (word == "load" && argument == "auto") return ConsoleCommand{cc::Load{true}};
    if (word == "health") {
        // The range is the sanity setter's to refuse, with its own text.
        const std::optional<float> value = read_f32(argument);
        if (!value || !std::isfinite(*value)) return number_reply(0.0f, CONSOLE_MAX_HEALTH);
        return ConsoleCommand{cc::Health{*value}};
    }
    if (word == "cg_cameradist") {
        const std::optional<float> value = read_f32(argument);
        if (!value || !(*value >= -CONSOLE_MAX_CAMERA_DISTANCE && *value <= CONSOLE_MAX_CAMERA_DISTANCE)) {
            return number_reply(-CONSOLE_MAX_CAMERA_DISTANCE, CONSOLE_MAX_CAMERA_DISTANCE);
        }
        return ConsoleCommand{cc::CameraDistance{*value}};
    }
    if (word == "give") return parse_give(argument);
    return unknown();
}

void print_completions(Console& console) {
    const std::string typed = ascii_lower(console.input);
    std::vector<std::string_view> matches;
    for (std::string_view name : COMPLETION_NAMES) {
        if (name.starts_with(typed)) matches.push_back(name);
    }
    if (matches.size() == 1) {
        console.input = std::string(matches.front()) + " ";
        console.cursor = console.input.size();
        return;
    }
    std::string line;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (i > 0) line += "  ";
        line += matches[i];
    }
    console_print(console, line);
}

std::optional<ConsoleOutcome> submit_line(Console& console) {
    std::string line = std::move(console.input);
    console.input.clear();
    console.cursor = 0;
    console.browsing = false;
    console.draft.clear();
    if (trim_ascii_space(line).empty()) return std::nullopt;

    console_print(console, "> " + line);
    report_line(StdStream::Out, fmt::format("Console: {}\n", line));
    if (console.history.empty() || console.history.back() != line) console.history.push_back(line);
    while (console.history.size() > CONSOLE_MAX_HISTORY) console.history.pop_front();
    return parse_console_line(line);
}

}  // namespace

std::string_view on_off(bool on) { return on ? "ON" : "OFF"; }

bool is_console_toggle_character(char32_t c) { return c == U'`' || c == U'\u00AC' || c == U'~'; }

Console new_console() {
    Console console;
    console_print(console, CONSOLE_BANNER);
    console_print(console, CONSOLE_HINT);
    return console;
}

void console_print(Console& console, std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        report_line(StdStream::Out, fmt::format("Console output: {}\n", line));
        console.log.emplace_back(first_characters(line, CONSOLE_MAX_LINE_CHARS));
    }
    while (console.log.size() > CONSOLE_MAX_LINES) console.log.pop_front();
    console.scroll = 0;
}

void step_console_history(Console& console, bool older) {
    if (console.history.empty()) return;
    if (console.browsing) {
        if (older) {
            if (console.history_index > 0) --console.history_index;
            console.input = console.history[console.history_index];
        } else if (console.history_index + 1 < console.history.size()) {
            ++console.history_index;
            console.input = console.history[console.history_index];
        } else {
            console.browsing = false;
            console.input = std::move(console.draft);
            console.draft.clear();
        }
    } else if (older) {
        console.draft = console.input;
        console.browsing = true;
        console.history_index = console.history.size() - 1;
        console.input = console.history[console.history_index];
    } else {
        console.input = std::move(console.draft);
        console.draft.clear();
    }
    console.cursor = console.input.size();
}

ConsoleOutcome parse_console_line(std::string_view line) {
    const std::string text = ascii_lower(strip_leading_slashes(trim_ascii_space(line)));
    const std::vector<std::string_view> words = split_words(text);
    if (words.size() == 1) return parse_one_word(words[0]);
    if (words.size() == 2) return parse_two_words(words[0], words[1]);
    return unknown();
}

std::optional<ConsoleOutcome> update_console(Console& console, std::u32string_view typed,
                                             const platform::InputState& keys) {
    namespace k = platform::keys;
    for (char32_t c : typed) {
        if (c < 32 || c > 126 || c == U'`' || c == U'~') continue;
        if (console.input.size() >= CONSOLE_MAX_INPUT) continue;
        console.input.insert(console.cursor, 1, static_cast<char>(c));
        ++console.cursor;
    }
    if (keys.key_pressed(k::LEFT) && console.cursor > 0) --console.cursor;
    if (keys.key_pressed(k::RIGHT) && console.cursor < console.input.size()) ++console.cursor;
    if (keys.key_pressed(k::HOME)) console.cursor = 0;
    if (keys.key_pressed(k::END)) console.cursor = console.input.size();
    if (keys.key_pressed(k::BACKSPACE) && console.cursor > 0) {
        console.input.erase(console.cursor - 1, 1);
        --console.cursor;
    }
    if (keys.key_pressed(k::DELETE) && console.cursor < console.input.size()) console.input.erase(console.cursor, 1);
    if (keys.key_pressed(platform::KeyCode{'U'}) && (keys.key_down(k::CTRL) || keys.key_down(k::R_CTRL))) {
        console.input.clear();
        console.cursor = 0;
    }
    if (keys.key_pressed(k::UP)) step_console_history(console, true);
    if (keys.key_pressed(k::DOWN)) step_console_history(console, false);
    if (keys.key_pressed(k::PAGE_UP)) {
        const std::size_t top = console.log.empty() ? 0 : console.log.size() - 1;
        console.scroll = std::min(console.scroll + CONSOLE_SCROLL_STEP, top);
    }
    if (keys.key_pressed(k::PAGE_DOWN)) {
        console.scroll = console.scroll > CONSOLE_SCROLL_STEP ? console.scroll - CONSOLE_SCROLL_STEP : 0;
    }
    if (keys.key_pressed(k::TAB)) print_completions(console);
    if (keys.key_pressed(k::ENTER)) return submit_line(console);
    return std::nullopt;
}

}  // namespace orr
