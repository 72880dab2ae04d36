#include "campaign/campaign_table.hpp"

namespace orr {

std::optional<ToyFlags> campaign_row_flags(std::string_view, const std::optional<std::string>&) {
    return std::nullopt;
}

bool is_late_campaign_row(std::string_view, const std::optional<std::string>&) { return false; }

}  // namespace orr
