#include "campaign/campaign_table.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>


namespace orr {

namespace {
constexpr std::size_t LATE_ROW = 11;
}  // namespace

const std::array<CampaignRow, CAMPAIGN_ROW_COUNT> CAMPAIGN_ROWS{{
    {"gvillage", std::nullopt},    {"pandemonium", std::nullopt}, {"fortress1", std::nullopt},
    {"fortress2", std::nullopt},   {"fortress1", "fortress1_start2"}, {"skool1", std::nullopt},
    {"skool2", std::nullopt},      {"skool1", "skool1_start2"},  {"potears1", std::nullopt},
    {"potears2", std::nullopt},    {"potears3", std::nullopt},   {"utemple", std::nullopt},
    {"garden1", std::nullopt},     {"garden2", std::nullopt},    {"garden3", std::nullopt},
    {"garden4", std::nullopt},     {"centipede1", std::nullopt}, {"centipede2", std::nullopt},
    {"wforest", std::nullopt},     {"wchess1", std::nullopt},    {"wchess2", std::nullopt},
    {"rchess1", std::nullopt},     {"funhouse", std::nullopt},   {"hatter1", std::nullopt},
    {"hatter2", std::nullopt},     {"jlair1", std::nullopt},     {"jlair2", std::nullopt},
    {"wforest", "wforest_start2"}, {"hedge1", std::nullopt},     {"tower1", std::nullopt},
    {"hedge2", std::nullopt},      {"tower2", std::nullopt},     {"hedge3", std::nullopt},
    {"tower3", std::nullopt},      {"grounds1", std::nullopt},   {"grounds2", std::nullopt},
    {"facade", std::nullopt},      {"keep", std::nullopt},       {"qlair", std::nullopt},
}};

const std::array<PickupMilestone, 12> PICKUP_MILESTONES{{
    {"gvillage", std::nullopt, 0, 1},   {"pandemonium", std::nullopt, 1, 1}, {"skool1", std::nullopt, 2, 1},
    {"skool2", std::nullopt, 6, 1},     {"potears3", std::nullopt, 3, 1},    {"garden4", std::nullopt, 4, 1},
    {"centipede1", std::nullopt, 6, 2}, {"rchess1", std::nullopt, 6, 3},     {"funhouse", std::nullopt, 5, 1},
    {"hatter2", std::nullopt, 9, 1},    {"jlair2", std::nullopt, 7, 1},      {"wforest", "wforest_start2", 8, 1},
}};

namespace {

// With an entrance, the first row of the map with that start spot, else the
// first row of the map at all.
std::optional<std::size_t> visit_row(std::string_view map, const std::optional<std::string_view>& entrance) {
    if (entrance) {
        for (std::size_t r = 0; r < CAMPAIGN_ROWS.size(); ++r) {
            if (CAMPAIGN_ROWS[r].map == map && CAMPAIGN_ROWS[r].start_spot == *entrance) return r;
        }
    }
    for (std::size_t r = 0; r < CAMPAIGN_ROWS.size(); ++r) {
        if (CAMPAIGN_ROWS[r].map == map) return r;
    }
    return std::nullopt;
}

std::optional<std::string_view> view_of(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    return std::string_view(*s);
}

std::string key_of_row(const CampaignRow& row) {
    return fmt::format("{}${}", row.map, row.start_spot ? "return" : "first");
}

}  // namespace

std::string format_visit_key(std::string_view map, const std::optional<std::string>& entrance) {
    const bool back = is_return_entry(map, entrance ? std::optional<std::string_view>(*entrance) : std::nullopt);
    return fmt::format("{}${}", map, back ? "return" : "first");
}

std::span<const std::string> campaign_visit_list() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> keys;
        keys.reserve(CAMPAIGN_ROWS.size());
        for (const CampaignRow& row : CAMPAIGN_ROWS) keys.push_back(key_of_row(row));
        return keys;
    }();
    return list;
}

std::optional<std::size_t> campaign_visit_key(std::string_view map, const std::optional<std::string>& entrance) {
    const std::string key = format_visit_key(map, entrance);
    const std::span<const std::string> list = campaign_visit_list();
    const auto it = std::find(list.begin(), list.end(), key);
    if (it == list.end()) return std::nullopt;
    return static_cast<std::size_t>(it - list.begin());
}

std::string campaign_visit_name(std::optional<std::size_t> position) {
    if (!position || *position >= campaign_visit_list().size()) return {};
    return campaign_visit_list()[*position];
}

bool is_return_entry(std::string_view map, std::optional<std::string_view> entrance) {
    const std::optional<std::string_view> spot = campaign_start_spot(map);
    return entrance && spot && *entrance == *spot;
}

std::optional<std::string_view> campaign_start_spot(std::string_view map) {
    for (const CampaignRow& row : CAMPAIGN_ROWS) {
        if (row.map == map && row.start_spot) return row.start_spot;
    }
    return std::nullopt;
}

std::optional<ToyFlags> campaign_row_flags(std::string_view map, const std::optional<std::string>& entry) {
    const std::optional<std::size_t> row = visit_row(map, view_of(entry));
    if (!row) return std::nullopt;
    ToyFlags counts{};
    for (const PickupMilestone& m : PICKUP_MILESTONES) {
        const std::optional<std::size_t> at = visit_row(m.map, m.start_spot);
        if (at && *at < *row) counts[m.weapon] = m.count;
    }
    return counts;
}

bool is_late_campaign_row(std::string_view map, const std::optional<std::string>& entry) {
    for (std::size_t r = 0; r < CAMPAIGN_ROWS.size(); ++r) {
        const CampaignRow& row = CAMPAIGN_ROWS[r];
        if (row.map != map) continue;
        if (!row.start_spot || (entry && *row.start_spot == *entry)) return r >= LATE_ROW;
    }
    return false;
}

void note_campaign_level_visit(bool& turtle_air, ToyFlags& owned, std::string_view map,
                               const std::optional<std::string>& entrance) {
    if (map == "utemple") turtle_air = true;
    if (const std::optional<ToyFlags> flags = campaign_row_flags(map, entrance)) {
        for (std::size_t i = 0; i < flags->size(); ++i) owned[i] = std::max(owned[i], (*flags)[i]);
    }
}

}  // namespace orr
