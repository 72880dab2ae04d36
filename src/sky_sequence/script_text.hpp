// Reading a map's level script as text: its functions, the sky-origin line,
// numbered commands and the trigger gates of a body. Nothing is executed.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orr {

struct AssetPack;

// "maps/{map}.scr" as text without carriage returns; empty when the pack lacks it.
Result<std::string> read_map_script(AssetPack& pack, std::string_view map_name);
// The body of "void {name}(" between its braces (excluded); declarations
// (a ";" before the "{") are passed over; empty when there is none.
std::string script_function_body(std::string_view script, std::string_view name);
// The numbers of the first line beginning with the key that gives exactly
// five ("fadefog") or four (any other key) finite numbers; a fifth 0 for four.
std::optional<std::array<float, 5>> read_script_numbers(std::string_view text, std::string_view key);
// "$name.triggerable(" and "$name.nottriggerable(" of a body: the last per name wins.
std::map<std::string, bool, std::less<>> collect_trigger_gates(std::string_view body);

}  // namespace orr
