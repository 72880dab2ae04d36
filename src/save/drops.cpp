#include "save/drops.hpp"

#include <cmath>
#include <set>

#include <algorithm>

#include <fmt/format.h>

#include "collision/box_trace.hpp"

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

namespace {

constexpr float DROP_LIFT = 12.0f;
constexpr float DROP_FALL = 4096.0f;
constexpr float DROP_HALF = 3.0f;

Vec3 resting_point(const CollisionWorld& world, Vec3 position) {
    const Vec3 start = position + Vec3(0.0f, 0.0f, DROP_LIFT);
    const Vec3 end = start - Vec3(0.0f, 0.0f, DROP_FALL);
    const Trace t = trace_box(world, start, end, Vec3(DROP_HALF));
    if (!t.start_solid && t.fraction < 1.0f) return point_along(start, end, t.fraction);
    return start;
}

}  // namespace

std::vector<std::string> refresh_visit_drops(Stats& stats, const std::string& visit, float elapsed,
                                             std::span<const DropCandidate> before,
                                             std::span<const DropCandidate> after, const CollisionWorld& world,
                                             const DropCollector& collect) {
    Loot& loot = stats.loot[visit];
    age_drops(loot, elapsed);
    for (const DropCandidate& now : after) {
        if (!now.defeated || now.grade >= DROP_GRADES.size()) continue;
        const auto earlier = std::find_if(before.begin(), before.end(),
                                          [&](const DropCandidate& c) { return c.id == now.id; });
        if (earlier == before.end() || earlier->defeated) continue;
        if (!loot.awarded.insert(now.id).second) continue;
        loot.drops.push_back(Drop{now.id, resting_point(world, now.position), now.grade,
                                  DROP_GRADES[now.grade].lifetime});
    }
    std::vector<DropPickup> pickups;
    pickups.reserve(loot.drops.size());
    for (const Drop& d : loot.drops) {
        pickups.push_back(DropPickup{drop_pickup_key(visit, d.id), DROP_GRADES[d.grade].model, d.origin,
                                     DROP_GRADES[d.grade].amount});
    }
    std::vector<std::string> report = collect ? collect(pickups, stats) : std::vector<std::string>{};
    // The collector may have added visits to the loot map: look the visit up again.
    Loot& kept = stats.loot[visit];
    std::erase_if(kept.drops, [&](const Drop& d) { return stats.collected.contains(drop_pickup_key(visit, d.id)); });
    return report;
}

}  // namespace orr::save
