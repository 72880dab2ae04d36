#include "chapters/level_list.hpp"

#include <algorithm>
#include <set>

#include "campaign/campaign_table.hpp"
#include "level/map_titles.hpp"

namespace orr {

std::vector<LevelListEntry> build_level_list(std::span<const std::string> map_names) {
    std::vector<LevelListEntry> entries;
    std::set<std::size_t> used;
    for (const CampaignRow& row : CAMPAIGN_ROWS) {
        const auto found = std::find(map_names.begin(), map_names.end(), row.map);
        if (found == map_names.end()) continue;
        const auto index = static_cast<std::size_t>(found - map_names.begin());
        std::string label(map_display_title(row.map));
        if (row.start_spot) label += " - return";
        std::optional<std::string> spot;
        if (row.start_spot) spot = std::string(*row.start_spot);
        entries.push_back({std::move(label), index, std::move(spot)});
        used.insert(index);
    }
    for (std::size_t i = 0; i < map_names.size(); ++i)
        if (!used.contains(i)) entries.push_back({map_names[i], i, std::nullopt});
    return entries;
}

}  // namespace orr
