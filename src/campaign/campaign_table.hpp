// The campaign: 39 visits of maps in a fixed order, the visit keys that name
// them in saves ("fortress1$return"), the weapons each visit starts with, and
// the bookkeeping of a visit's start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orr {

struct CampaignRow {
    std::string_view map;
    std::optional<std::string_view> start_spot;
};

inline constexpr std::size_t CAMPAIGN_ROW_COUNT = 39;
extern const std::array<CampaignRow, CAMPAIGN_ROW_COUNT> CAMPAIGN_ROWS;

struct PickupMilestone {
    std::string_view map;
    std::optional<std::string_view> start_spot;
    std::uint8_t weapon = 0;
    std::uint8_t count = 0;
};
extern const std::array<PickupMilestone, 12> PICKUP_MILESTONES;

// One count per weapon, in weapon order.
using ToyFlags = std::array<std::uint8_t, 10>;

// "{map}$return" when the entrance is the start spot of the map's first row
// that has one, else "{map}$first".
std::string format_visit_key(std::string_view map, const std::optional<std::string>& entrance);

// The position of the visit's key in the campaign visit list (first match).
std::optional<std::size_t> campaign_visit_key(std::string_view map, const std::optional<std::string>& entrance);
// The visit key at `position`, or "" without one.
std::string campaign_visit_name(std::optional<std::size_t> position);
// The campaign visit list, built once.
std::span<const std::string> campaign_visit_list();

std::optional<std::string_view> campaign_start_spot(std::string_view map);

// Entered through the start spot of the map's return row (its first row that
// names a start spot): the return visit.
bool is_return_entry(std::string_view map, std::optional<std::string_view> entrance);

// The counts granted by the milestones before the visit's row; none when the
// map has no row.
std::optional<ToyFlags> campaign_row_flags(std::string_view map, const std::optional<std::string>& entry);

// The after-the-pool test: the visit's deciding row is row 11 or later.
bool is_late_campaign_row(std::string_view map, const std::optional<std::string>& entry);

// At a visit's start: the turtle's air grant in "utemple", and the owned
// counts raised to the row's baseline (never lowered). Takes the two fields of
// the player's Stats it changes (Stats lives a layer above the table).
void note_campaign_level_visit(bool& turtle_air, ToyFlags& owned, std::string_view map,
                               const std::optional<std::string>& entrance);

}  // namespace orr
