#include "fortress/spawn_rules.hpp"

namespace orr {

namespace {

std::optional<SpawnPoint> at_the_camera_rest(const BspMap& map) {
    if (!has_thread(map, "Fortress1_Start")) return std::nullopt;
    return spawn_above(find_named_entity(map, "camerarest"), 3.1415927f);
}

}  // namespace

std::span<const SpawnRule> fortress_spawn_rules() {
    static const SpawnRule RULES[] = {{.start_spot = "fortress1_start1", .place = at_the_camera_rest}};
    return RULES;
}

}  // namespace orr
