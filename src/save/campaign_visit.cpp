#include "save/campaign_visit.hpp"

#include "campaign/campaign_table.hpp"

namespace orr::save {

std::optional<Level> arrival_level(const Campaign& campaign, std::string_view map,
                                   const std::optional<std::string>& entrance) {
    const auto it = campaign.levels.find(format_visit_key(map, entrance));
    if (it == campaign.levels.end()) return std::nullopt;
    return it->second;
}

void store_departing_level(Campaign& campaign, Level departing) {
    const std::string key = format_visit_key(departing.map, departing.entry);
    campaign.completed.insert(key);
    campaign.levels.insert_or_assign(key, std::move(departing));
}

void note_visit_start(Stats& stats, std::string_view map, const std::optional<std::string>& entrance,
                      bool keep_loadout) {
    if (!keep_loadout) {
        note_campaign_level_visit(stats.turtle_air, stats.owned, map, entrance);
    } else if (map == "utemple") {
        stats.turtle_air = true;
    }
}

}  // namespace orr::save
