// How a visit's Stats start, how damage reaches sanity, what a pickup gives and
// the per-frame countdown of the timers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "character/stats.hpp"

namespace orr {

namespace pickup_effect {
// Sanity shard.
struct Sanity {};
// Vial of Will.
struct Will {};
// Both vitals.
struct MetaEssence {};
struct Toy {
    std::uint64_t index = 0;
};
// 0 Rage Box, 1 Grasshopper Tea, 2 Darkened Orrimond.
struct Power {
    std::uint8_t kind = 0;
};
}  // namespace pickup_effect

using PickupEffect = std::variant<pickup_effect::Sanity, pickup_effect::Will, pickup_effect::MetaEssence,
                                  pickup_effect::Toy, pickup_effect::Power>;

struct DifficultyRates {
    float damage_factor;
    // Rage Box, Grasshopper Tea, Darkened Orrimond, whole seconds.
    float rage_seconds;
    float tea_seconds;
    float invisible_seconds;
    // Passive refill per second, and the Will it refills up to (0: none).
    float will_refill;
    float will_refill_cap;
};
const DifficultyRates& difficulty_rates(Difficulty difficulty);

inline constexpr float MAX_VITAL = 100.0f;

// A new visit's record: full vitals, Normal, the toys the campaign row grants
// (only the Vadure Duriz without a row).
Stats new_visit_vitals(std::string_view map, const std::optional<std::string>& entry);
// The record where there is no visit: the Vadure Duriz and the Cards.
Stats default_stats();

// Damage in sanity points at factor 1, scaled by the difficulty; never below
// the sanity floor. Death stops the running powers but not the recharge.
void drain_vital_by_difficulty(Stats& stats, float amount);

// Applies one pickup effect; true when the record changed (a power: when it
// started). Refused for a bad amount or a dead player.
bool add_vital_capped(Stats& stats, const PickupEffect& effect, float amount);

// A hard landing: whole points of (speed - 550) x 0.15, scaled by the
// difficulty, never below the sanity floor; gives the sanity lost.
float apply_fall_damage(Stats& stats, float landing_speed);

// Steps the selection to the next owned toy in the direction's sign.
void cycle_selected_weapon(Stats& stats, std::int64_t direction);

// The per-frame step: timers count down to 0, Will refills by difficulty.
// Gives the record's difficulty.
Difficulty tick_stats(Stats& stats, float dt);

}  // namespace orr
