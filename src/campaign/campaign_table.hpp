// The campaign level table: which toys a visit starts with, and which rows lie
// late in the campaign. The table's rows join with the campaign; until then no
// map has a row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orr {

// One ownership byte per toy, in toy order.
using ToyFlags = std::array<std::uint8_t, 10>;

// The toys granted by the rows before the row that (map, entry) matches; none
// when the map has no row.
std::optional<ToyFlags> campaign_row_flags(std::string_view map, const std::optional<std::string>& entry);

// The row of (map, entry) comes after the eleventh row of the table.
bool is_late_campaign_row(std::string_view map, const std::optional<std::string>& entry);

}  // namespace orr
