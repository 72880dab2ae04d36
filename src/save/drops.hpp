// Enemy drops of a visit: essence left by defeated enemies, kept per visit key
// in the player's Stats so that it survives leaving and saving. A drop shrinks
// a grade each time its grade's lifetime runs out and disappears after grade 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "character/stats.hpp"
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

}  // namespace orr::save
