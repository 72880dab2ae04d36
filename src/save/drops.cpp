#include "save/drops.hpp"

#include <cmath>
#include <set>

#include <fmt/format.h>

namespace orr::save {

Result<void> validate_visit_loot(const Loot& loot) {
    if (loot.drops.size() > MAX_VISIT_DROPS || loot.awarded.size() > MAX_VISIT_DROPS) {
        return Error("Too many saved drops");
    }
    std::set<std::uint64_t> seen;
    for (const Drop& d : loot.drops) {
        const bool fresh = seen.insert(d.id).second;
        bool origin_ok = true;
        for (int i = 0; i < 3; ++i) {
            origin_ok = origin_ok && std::isfinite(d.origin[i]) && std::fabs(d.origin[i]) <= MAX_DROP_COORDINATE;
        }
        const bool grade_ok = d.grade < DROP_GRADES.size();
        // Written so that NaN fails.
        const bool time_ok = grade_ok && d.remaining > 0.0f && d.remaining <= DROP_GRADES[d.grade].lifetime;
        if (!fresh || !loot.awarded.contains(d.id) || !origin_ok || !time_ok) return Error("Invalid saved enemy drop");
    }
    return ok();
}

std::string drop_pickup_key(std::string_view visit, std::uint64_t id) { return fmt::format("drop:{}:{}", visit, id); }

void age_drops(Loot& loot, float seconds) {
    if (!(std::isfinite(seconds) && seconds > 0.0f)) return;
    std::vector<Drop> kept;
    kept.reserve(loot.drops.size());
    for (Drop d : loot.drops) {
        d.remaining -= seconds;
        bool gone = false;
        while (d.remaining <= 0.0f) {
            if (d.grade == 0 || d.grade >= DROP_GRADES.size()) {
                gone = true;
                break;
            }
            --d.grade;
            d.remaining += DROP_GRADES[d.grade].lifetime;
        }
        if (!gone) kept.push_back(d);
    }
    loot.drops = std::move(kept);
}

}  // namespace orr::save
