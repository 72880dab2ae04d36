// fuzz-libs: orr_console
// Feeds any bytes as a submitted console line and checks what must hold for
// every line: a command or a reply comes back, commands carry only what the
// parser lets through (plain names, bounded numbers), and the same line typed
// in any letter case, or with slashes before its first word, parses alike.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "core/text.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool plain_name(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

void check(const orr::ConsoleOutcome& outcome) {
    namespace cc = orr::console_command;
    const auto* command = std::get_if<orr::ConsoleCommand>(&outcome);
    if (!command) {
        require(!std::get<orr::ConsoleReply>(outcome).text.empty());
        return;
    }
    if (const auto* map = std::get_if<cc::Map>(command)) {
        require(plain_name(map->level));
        require(!map->entrance || plain_name(*map->entrance));
    } else if (const auto* health = std::get_if<cc::Health>(command)) {
        require(std::isfinite(health->value));
    } else if (const auto* camera = std::get_if<cc::CameraDistance>(command)) {
        require(!camera->value || (*camera->value >= -1024.0f && *camera->value <= 1024.0f));
    } else if (const auto* give = std::get_if<cc::Give>(command)) {
        const std::string_view item = give->item;
        const bool word = item == "all" || item == "will" || item == "health" || item == "weapons";
        require(word || (item.ends_with(".tik") && plain_name(item.substr(0, item.size() - 4))));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const orr::ConsoleOutcome outcome = orr::parse_console_line(line);
    check(outcome);
    std::string upper = line;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    require(orr::parse_console_line(upper) == outcome);
    require(orr::parse_console_line("/\\" + std::string(orr::trim_ascii_space(line))) == outcome);
    return 0;
}
