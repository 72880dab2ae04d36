// The statements a map's behaviour scripts address to named entities
// ("$name.method(argument)"), gathered over the map's script and every file
// it includes; nothing of the scripts is run.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::size_t MAX_DECORATION_SCRIPTS = 128;

struct ScriptStatement {
    std::string method;  // ASCII lower case
    std::string argument;
    bool operator==(const ScriptStatement&) const = default;
};

using ScriptStatements = std::map<std::string, std::vector<ScriptStatement>, std::less<>>;

// The statements of one file's text and the names it includes, in file order.
struct ScriptFileStatements {
    ScriptStatements statements;
    std::vector<std::string> includes;
};
ScriptFileStatements read_script_statements(std::string_view text);

// Includes resolve only through the pack's index; missing files are skipped.
Result<ScriptStatements> collect_script_statements(AssetPack& pack, std::string_view map_name);

}  // namespace orr
