#include "save/validation.hpp"

#include <cmath>

#include "campaign/campaign_table.hpp"
#include "interaction/level_entrance.hpp"
#include "save/drops.hpp"
#include "traversal/saved_movement.hpp"

namespace orr::save {

namespace {

// Closed range; NaN fails.
bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }

bool finite3(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Result<void> validate_saved_inventory(const Stats& s) {
    if (!within(s.scripted_immunity, 0.0f, 2.0f)) return Error("Invalid scripted protection");
    const Powers& p = s.powers;
    const int running = int{p.rage > 0.0f} + int{p.tea > 0.0f} + int{s.invisible > 0.0f};
    if (!within(p.rage, 0.0f, 42.0f) || !within(p.tea, 0.0f, 26.0f) || !within(p.stopped, 0.0f, 20.0f) ||
        !within(p.recharge, 0.0f, 360.0f) || !(p.recharge >= p.stopped) || running > 1) {
        return Error("Invalid saved power-up or Watch timers");
    }
    if (s.loot.size() > MAX_DROP_VISITS) return Error("Too many saved drop visits");
    for (const auto& [key, loot] : s.loot) {
        if (key.size() > MAX_SAVED_KEY) return Error("Invalid drop visit");
        TRY(validate_visit_loot(loot));
    }
    if (!within(s.sanity, 0.0f, 1'000'000.0f) || !within(s.will, 0.0f, 100.0f)) return Error("Invalid saved resources");
    if (!within(s.invisible, 0.0f, 45.0f) || !within(s.regen_delay, 0.0f, 2.0f)) {
        return Error("Invalid saved resource timers");
    }
    if (s.selected > 9) return Error("Invalid saved weapon selection");
    if (s.owned[s.selected] == 0) {
        bool none = s.selected == 0;
        for (std::uint8_t c : s.owned) none = none && c == 0;
        if (!none) return Error("Invalid saved weapon selection");
    } else {
        for (std::size_t i = 0; i < s.owned.size(); ++i) {
            if (s.owned[i] > (i == DEMON_DICE ? MAX_DEMON_DICE : 1)) return Error("Invalid saved inventory");
        }
    }
    if (s.collected.size() > MAX_COLLECTED) return Error("Invalid saved pickups");
    for (const std::string& key : s.collected) {
        if (key.size() > MAX_SAVED_KEY) return Error("Invalid saved pickups");
    }
    return ok();
}

Result<const Level*> current_saved_level(const Game& game) {
    const auto it = game.campaign.levels.find(game.current);
    if (it == game.campaign.levels.end()) return Error("Saved current level is missing");
    return &it->second;
}

Result<void> validate_saved_campaign(const Game& game) {
    TRY(validate_saved_inventory(game.stats));
    const Campaign& c = game.campaign;
    if (c.levels.size() > MAX_SAVED_LEVELS || c.completed.size() > MAX_SAVED_LEVELS) {
        return Error("Saved campaign is too large");
    }
    for (const auto& [key, level] : c.levels) {
        const bool key_ok = key == format_visit_key(level.map, level.entry);
        const bool map_ok = interaction::parse_level_entrance(level.map).has_value();
        const bool clocks_ok = level.environment_clock >= 0.0f && level.pickup_clock >= 0.0f;
        if (!key_ok || !map_ok || !clocks_ok) return Error("Invalid saved campaign visit");
    }
    for (const std::string& key : c.completed) {
        if (!c.levels.contains(key)) return Error("Saved campaign completion lacks level state");
    }
    TRY(current_saved_level(game));
    const View& v = game.view;
    if (!finite3(game.player.feet) || !finite3(game.player.velocity) || !finite3(v.position) ||
        !std::isfinite(v.yaw) || !std::isfinite(v.pitch) || !(std::fabs(v.pitch) <= MAX_SAVED_PITCH)) {
        return Error("Invalid saved player position/view");
    }
    return validate_saved_motion(game.player);
}

}  // namespace orr::save
