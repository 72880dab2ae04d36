// The levels a player can jump to: the campaign's visits in campaign order,
// then every other map of the pack under its own name.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orr {

struct LevelListEntry {
    std::string label;
    std::size_t map_index = 0;
    std::optional<std::string> start_spot;
    bool operator==(const LevelListEntry&) const = default;
};

std::vector<LevelListEntry> build_level_list(std::span<const std::string> map_names);

}  // namespace orr
