#include "levels/grounds2/spawn_rules.hpp"

namespace orr {

namespace {

std::optional<SpawnPoint> at_the_stop_point(const BspMap& map) {
    if (!has_player_start(map, "grounds2_start1")) return std::nullopt;
    return spawn_above(find_named_entity(map, "zurodstop"), 1.5707964f);
}

}  // namespace

std::span<const SpawnRule> grounds2_spawn_rules() {
    static const SpawnRule RULES[] = {{.start_spot = "grounds2_start1", .place = at_the_stop_point}};
    return RULES;
}

}  // namespace orr
