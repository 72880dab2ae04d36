#include "character/visit_vitals.hpp"

namespace orr {

Stats new_visit_vitals(std::string_view, const std::optional<std::string>&) {
    // The campaign table is not built yet, so every map and entry has no row.
    Stats stats;
    stats.sanity = 100.0f;
    stats.will = 100.0f;
    stats.difficulty = Difficulty::Normal;
    stats.owned.fill(false);
    stats.owned[0] = true;
    return stats;
}

}  // namespace orr
