#include "levels/hedge3/spawn_rules.hpp"

namespace orr {

namespace {

std::optional<SpawnPoint> on_the_floor(const BspMap& map) {
    return spawn_on_floor_below(map, find_player_start(map, "hedge3_start1"));
}

}  // namespace

std::span<const SpawnRule> hedge3_spawn_rules() {
    static const SpawnRule RULES[] = {{.start_spot = "hedge3_start1", .place = on_the_floor}};
    return RULES;
}

}  // namespace orr
