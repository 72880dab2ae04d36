#include "character/vitals.hpp"

#include <array>
#include <cmath>

#include "campaign/campaign_table.hpp"

namespace orr {

namespace {

// Power durations are the base (42, 26, 45 s) times the difficulty's factor,
// rounded down; kept as whole seconds so no rounding of the product can move them.
constexpr std::array<DifficultyRates, 4> RATES{{
    {0.75f, 42.0f, 26.0f, 45.0f, 0.3f, 100.0f},
    {1.0f, 42.0f, 26.0f, 45.0f, 0.1f, 10.0f},
    {1.4f, 33.0f, 20.0f, 36.0f, 0.0f, 0.0f},
    {1.75f, 25.0f, 15.0f, 27.0f, 0.0f, 0.0f},
}};

constexpr float HARD_LANDING_SPEED = 550.0f;
constexpr float FALL_DAMAGE_PER_SPEED = 0.15f;

constexpr std::string_view SCHOOL_MAP = "skool1";
constexpr std::string_view SCHOOL_ITEMS_ENTRY = "skool1_start2";

Stats fresh_stats() {
    Stats stats;
    stats.difficulty = Difficulty::Normal;
    stats.sanity = MAX_VITAL;
    stats.will = MAX_VITAL;
    return stats;
}

float count_down(float timer, float dt) {
    const float left = timer - dt;
    return left > 0.0f ? left : 0.0f;
}

bool add_sanity(Stats& stats, float amount) {
    const float raised = stats.sanity + amount;
    const float capped = raised < MAX_VITAL ? raised : MAX_VITAL;
    const float before = stats.sanity;
    // Never lowers a sanity already above the cap.
    if (capped > stats.sanity) stats.sanity = capped;
    return stats.sanity != before;
}

bool add_will(Stats& stats, float amount) {
    const float raised = stats.will + amount;
    const float before = stats.will;
    stats.will = raised < MAX_VITAL ? raised : MAX_VITAL;
    return stats.will != before;
}

bool give_toy(Stats& stats, std::uint64_t index) {
    if (index >= TOY_COUNT) return false;
    const Stats before = stats;
    std::uint8_t& owned = stats.owned[index];
    const bool new_toy = owned == 0;
    if (index == DEMON_DICE) {
        if (owned < MAX_DEMON_DICE) ++owned;
    } else {
        owned = 1;
    }
    stats.will = MAX_VITAL;
    if (new_toy) stats.selected = index;
    return stats.sanity != before.sanity || stats.will != before.will || stats.owned != before.owned;
}

bool start_power(Stats& stats, std::uint8_t kind) {
    if (stats.invisible > 0.0f || stats.powers.rage > 0.0f || stats.powers.tea > 0.0f) return false;
    const DifficultyRates& rates = difficulty_rates(stats.difficulty);
    if (kind == 2) {
        stats.invisible = rates.invisible_seconds;
    } else if (kind == 1) {
        stats.powers.tea = rates.tea_seconds;
    } else {
        stats.powers.rage = rates.rage_seconds;
    }
    return true;
}

}  // namespace

const DifficultyRates& difficulty_rates(Difficulty difficulty) {
    const auto index = static_cast<std::size_t>(difficulty);
    return RATES[index < RATES.size() ? index : static_cast<std::size_t>(Difficulty::Normal)];
}

Stats new_visit_vitals(std::string_view map, const std::optional<std::string>& entry) {
    Stats stats = fresh_stats();
    stats.turtle_air = is_late_campaign_row(map, entry);
    if (const std::optional<ToyFlags> flags = campaign_row_flags(map, entry)) {
        stats.owned = *flags;
    } else {
        stats.owned[0] = 1;
    }
    const bool school_start = map == SCHOOL_MAP && entry == SCHOOL_ITEMS_ENTRY;
    stats.school_items.potion = school_start;
    stats.school_items.star = school_start;
    return stats;
}

Stats default_stats() {
    Stats stats = fresh_stats();
    stats.owned[0] = 1;
    stats.owned[1] = 1;
    return stats;
}

void drain_vital_by_difficulty(Stats& stats, float amount) {
    if (stats.god || !std::isfinite(amount) || !(amount > 0.0f) || stats.scripted_immunity != 0.0f) return;
    // Bounded by min/max in this order: with sanity at or below 0 the upper
    // bound falls under the lower one, where a clamp would be undefined.
    const float hi = stats.sanity < MAX_VITAL ? stats.sanity : MAX_VITAL;
    float lo = stats.sanity_floor > 0.0f ? stats.sanity_floor : 0.0f;
    if (lo > hi) lo = hi;
    const float hit = stats.sanity - amount * difficulty_rates(stats.difficulty).damage_factor;
    stats.sanity = hit > lo ? hit : lo;
    if (stats.sanity <= 0.0f) {
        stats.powers.rage = 0.0f;
        stats.powers.tea = 0.0f;
        stats.powers.stopped = 0.0f;
        stats.invisible = 0.0f;
    }
}

float apply_fall_damage(Stats& stats, float landing_speed) {
    if (!std::isfinite(landing_speed) || !(landing_speed > HARD_LANDING_SPEED)) return 0.0f;
    const float amount = std::floor((landing_speed - HARD_LANDING_SPEED) * FALL_DAMAGE_PER_SPEED);
    if (stats.god || amount < 1.0f || stats.scripted_immunity != 0.0f) return 0.0f;
    const float before = stats.sanity;
    const float cap = stats.sanity < MAX_VITAL ? stats.sanity : MAX_VITAL;
    const float floor = stats.sanity_floor > 0.0f ? stats.sanity_floor : 0.0f;
    const float lower = cap < floor ? cap : floor;
    // fmax takes the number when the other side is not one.
    stats.sanity = std::fmax(stats.sanity - amount * difficulty_rates(stats.difficulty).damage_factor, lower);
    if (!(stats.sanity > 0.0f)) {
        stats.powers.rage = 0.0f;
        stats.powers.tea = 0.0f;
        stats.powers.stopped = 0.0f;
        stats.invisible = 0.0f;
    }
    return before - stats.sanity;
}

void cycle_selected_weapon(Stats& stats, std::int64_t direction) {
    if (!stats.alive() || direction == 0) return;
    const std::int64_t sign = direction > 0 ? 1 : -1;
    const auto count = static_cast<std::int64_t>(TOY_COUNT);
    // A saved selection beyond the toys starts the search from its remainder.
    const auto from = static_cast<std::int64_t>(stats.selected % TOY_COUNT);
    for (std::int64_t step = 1; step <= count; ++step) {
        std::int64_t slot = (from + step * sign) % count;
        if (slot < 0) slot += count;
        if (stats.owned[static_cast<std::size_t>(slot)] != 0) {
            stats.selected = static_cast<std::uint64_t>(slot);
            return;
        }
    }
}

bool add_vital_capped(Stats& stats, const PickupEffect& effect, float amount) {
    if (!std::isfinite(amount) || amount < 0.0f || !stats.alive()) return false;
    if (std::holds_alternative<pickup_effect::Sanity>(effect)) return add_sanity(stats, amount);
    if (std::holds_alternative<pickup_effect::Will>(effect)) return add_will(stats, amount);
    if (std::holds_alternative<pickup_effect::MetaEssence>(effect)) {
        const bool sanity = add_sanity(stats, amount);
        const bool will = add_will(stats, amount);
        return sanity || will;
    }
    if (const auto* toy = std::get_if<pickup_effect::Toy>(&effect)) return give_toy(stats, toy->index);
    return start_power(stats, std::get<pickup_effect::Power>(effect).kind);
}

Difficulty tick_stats(Stats& stats, float dt) {
    if (!std::isfinite(dt) || !(dt > 0.0f) || !stats.alive()) return stats.difficulty;
    stats.scripted_immunity = count_down(stats.scripted_immunity, dt);
    stats.invisible = count_down(stats.invisible, dt);
    stats.powers.rage = count_down(stats.powers.rage, dt);
    stats.powers.tea = count_down(stats.powers.tea, dt);
    stats.powers.stopped = count_down(stats.powers.stopped, dt);
    stats.powers.recharge = count_down(stats.powers.recharge, dt);
    stats.regen_delay = 0.0f;
    const DifficultyRates& rates = difficulty_rates(stats.difficulty);
    if (rates.will_refill > 0.0f && stats.will < rates.will_refill_cap) {
        const float raised = stats.will + dt * rates.will_refill;
        stats.will = raised < rates.will_refill_cap ? raised : rates.will_refill_cap;
    }
    return stats.difficulty;
}

}  // namespace orr
