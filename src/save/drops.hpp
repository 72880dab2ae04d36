// Enemy drops of a visit: essence left by defeated enemies, kept per visit key
// in the player's Stats so that it survives leaving and saving. A drop shrinks
// a grade each time its grade's lifetime runs out and disappears after grade 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "character/stats.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"

namespace orr::save {

struct DropGrade {
    float lifetime;
    std::string_view model;
    float amount;
};
inline constexpr std::array<DropGrade, 4> DROP_GRADES{{
    {40.0f, "w_me_small", 15.0f},
    {20.0f, "w_me_medium", 25.0f},
    {10.0f, "w_me_large", 50.0f},
    {10.0f, "w_me_super", 100.0f},
}};

inline constexpr std::size_t MAX_VISIT_DROPS = 4096;
inline constexpr float MAX_DROP_COORDINATE = 100'000.0f;

// At most 4096 drops and awarded ids ("Too many saved drops"); unique ids,
// each awarded, a finite origin within 100,000, remaining in (0, lifetime] of a
// grade 0..3 ("Invalid saved enemy drop").
Result<void> validate_visit_loot(const Loot& loot);

// "drop:{visit}:{id}", the collector's key for a drop.
std::string drop_pickup_key(std::string_view visit, std::uint64_t id);

// Ages the drops by `seconds` (only a finite time above 0): each grade that
// runs out steps down and adds the lifetime of the grade below; grade 0
// running out removes the drop. Order is kept.
void age_drops(Loot& loot, float seconds);

// What the NPC code reports of one enemy, before and after its update.
struct DropCandidate {
    std::uint64_t id = 0;
    Vec3 position = Vec3(0.0f);
    std::uint8_t grade = 0;
    bool defeated = false;
};

// A drop as the pickup collector sees it (its kind is "Meta-essence").
struct DropPickup {
    std::string key;
    std::string_view model;
    Vec3 origin = Vec3(0.0f);
    float amount = 0.0f;
};

// The pickup collector: takes what the player touches, records each key in
// Stats.collected and reports the keys collected.
using DropCollector = std::function<std::vector<std::string>(std::span<const DropPickup>, Stats&)>;

// One tick of a visit's drops: ageing, new drops for enemies defeated in
// the tick (resting on the floor below them), collection; gives the
// collector's report.
std::vector<std::string> refresh_visit_drops(Stats& stats, const std::string& visit, float elapsed,
                                             std::span<const DropCandidate> before,
                                             std::span<const DropCandidate> after, const CollisionWorld& world,
                                             const DropCollector& collect);

}  // namespace orr::save
